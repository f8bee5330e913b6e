/*
 * Moves members between the Custom table and two structs, TMemberRecord for editing and
 * TMemberSummary for showing and for booking money. SaveMember does not call MemberSaveRefusal, so
 * the caller runs that check of the typed values first; SaveMember then writes the member, its
 * picture and the log row together and turns a clash of numbers into a refusal. LoadMember and
 * LoadMemberSummary leave the caller's struct untouched when no row matches. CardHolderNow
 * compares cKey, so that a booking can tell whether a number still belongs to the person read.
 */
#include "service/memberrecords.h"

#include "core/bounds.h"
#include "core/datamodule.h"
#include "core/docnumber.h"
#include "core/cardpassword.h"
#include "core/pinyin.h"
#include "core/textutil.h"
#include "core/officesql.h"

#include <QFile>

namespace {

// Empty text, or text that is no real date in this form such as "2024-02-30", gives a null QDate,
// which the record uses for a date not given.
QDate DateFrom(const QString &text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
}

bool MemberExists(const QSqlDatabase &db, const QString &cardNo)
{
    return ScalarParams(db, QStringLiteral("select 1 from Custom where cId = :id"), {{QStringLiteral("id"), cardNo}})
        .isValid();
}

QString UsedNumberText(const QString &cardNo)
{
    return QStringLiteral("会员编号“%1”已经存在，请使用其他编号！").arg(cardNo);
}

// The columns that an add and an edit both write, as parameters.
TParameterMaps SharedColumns(const TMemberRecord &m)
{
    // Trimmed once, so that the stored name and the initials in cjm come from the same text.
    const QString name = m.Name.trimmed();
    // With BirthdayKind 0 the birthday is dropped even if m.Birthday still holds a date, so the
    // kind and the text cannot disagree.
    return {{QStringLiteral("id"), m.CardNo.trimmed()},
            {QStringLiteral("name"), name},
            {QStringLiteral("jm"), PinyinInitials(name)},
            {QStringLiteral("sex"), m.Sex},
            {QStringLiteral("level"), m.LevelId},
            {QStringLiteral("tel"), m.Tel.trimmed()},
            {QStringLiteral("mobile"), m.Mobile.trimmed()},
            {QStringLiteral("company"), m.Company.trimmed()},
            {QStringLiteral("addr"), m.Address.trimmed()},
            {QStringLiteral("birthday"), m.BirthdayKind == 0 ? QString() : DateText(0, m.Birthday)},
            {QStringLiteral("birthdaykind"), m.BirthdayKind},
            {QStringLiteral("cardid"), m.IdentityNo.trimmed()},
            {QStringLiteral("state"), m.CardState},
            {QStringLiteral("memo"), m.Memo.trimmed()},
            {QStringLiteral("uptodate"), DateText(0, m.UpToDate)},
            {QStringLiteral("innerno"), m.InnerNo.trimmed()}};
}

// Runs as the first step inside SaveMember's transaction. The insert and the update share the
// parameters of SharedColumns, so a new editable column has to be added there and in both
// statements.
void WriteMember(const QSqlDatabase &db, const TMemberRecord &m, bool adding, const QString &password)
{
    TParameterMaps params = SharedColumns(m);
    if (adding) {
        // These four are bound for the insert alone; the update names none of their columns, which
        // is how an edit leaves them as stored.
        params.emplace_back(QStringLiteral("password"), CardPasswordHash(password));
        params.emplace_back(QStringLiteral("sum"), QVariant::fromValue(m.Sum));
        params.emplace_back(QStringLiteral("points"), m.Points);
        params.emplace_back(QStringLiteral("datebegin"), DateText(0, m.DateBegin));
        // A new member's points go to both cIntegral and cLastInteg, with cUseInteg at 0: 50
        // points are stored as 50 in total, 0 used and 50 left. The balance cMoney starts at 0
        // whatever m.Sum holds.
        ExecParams(
            db,
            QStringLiteral("insert into Custom (cId, cName, cjm, cPassWord, cSex, cType, cLevel, cTel, cMobileTel,"
                           " cCompany, cAddr, cCount, cSum, cIntegral, cUseInteg, cLastInteg, cBirthday, cBirthday_Zt,"
                           " cCardID, cCardStat, cDateBegin, cDateLast, cMemo, cMoney, cUpToDate, cId_ID)"
                           " values (:id, :name, :jm, :password, :sex, '', :level, :tel, :mobile, :company, :addr, 0,"
                           " :sum, :points, 0, :points, :birthday, :birthdaykind, :cardid, :state, :datebegin, '',"
                           " :memo, 0, :uptodate, :innerno)"),
            params);
        return;
    }
    // A member deleted or given another card meanwhile is not there to edit.
    const int rows = ExecParams(
        db,
        QStringLiteral("update Custom set cName = :name, cjm = :jm, cSex = :sex, cType = '', cLevel = :level,"
                       " cTel = :tel, cMobileTel = :mobile, cCompany = :company, cAddr = :addr,"
                       " cBirthday = :birthday, cCardID = :cardid, cCardStat = :state, cMemo = :memo,"
                       " cUpToDate = :uptodate, cBirthday_Zt = :birthdaykind, cId_ID = :innerno"
                       " where cId = :id"),
        params);
    // The update matches on cId, so no row changed means that nobody has the number now. Throwing
    // here keeps SaveMember from reaching the picture and the log row.
    if (rows != 1)
        throw EMemberRefused(QStringLiteral("会员“%1”已不存在，可能已被删除或换卡！").arg(m.CardNo.trimmed()));
}

} // namespace

QString ProposeMemberNumber()
{
    // Only a proposal: SaveMember stores whatever CardNo the record holds, and a number taken in
    // the meantime is refused there.
    return NextDocumentNumber(QStringLiteral("cId"), QStringLiteral("Custom"), QStringLiteral("MI"));
}

// Stops at the first field at fault, so one message is shown at a time. The database is not asked
// here; a used number or a text too long for its column comes out only in SaveMember.
TMemberField MemberSaveRefusal(const TMemberRecord &m, const QString &password, const QString &confirmation,
                               QString &text)
{
    if (m.CardNo.trimmed().isEmpty()) {
        text = QStringLiteral("会员编号不能为空！");
        return mfCardNo;
    }
    if (m.Name.trimmed().isEmpty()) {
        text = QStringLiteral("会员名称不能为空！");
        return mfName;
    }
    // Compared trimmed, so "1234 " and "1234" agree. Two blank entries agree as well, which lets
    // an edit pass without a password being typed.
    if (password.trimmed() != confirmation.trimmed()) {
        text = QStringLiteral("两次输入的会员密码不相同，请重新输入！");
        return mfPassword;
    }
    if (m.LevelId.isEmpty()) {
        text = QStringLiteral("请选择会员级别！");
        return mfLevel;
    }
    // Clears what an earlier refusal may have left in the caller's text.
    text.clear();
    return mfNone;
}

void SaveMember(const TMemberRecord &m, bool adding, const QString &password, const QByteArray *picture,
                const QSqlDatabase &db)
{
    // Texts the columns cannot hold are refused here, not with the server's own words.
    const QString refusal = TextRefusal({{m.CardNo.trimmed(), QStringLiteral("会员编号"), 30},
                                         {m.Name.trimmed(), QStringLiteral("会员名称"), 50},
                                         {m.Mobile.trimmed(), QStringLiteral("手机号码"), 50},
                                         {m.Tel.trimmed(), QStringLiteral("联系电话"), 50},
                                         {m.Address.trimmed(), QStringLiteral("联系地址"), 200},
                                         {m.Company.trimmed(), QStringLiteral("工作单位"), 100},
                                         {m.Memo, QStringLiteral("备注"), 0}});
    // Thrown before the transaction starts, so there is nothing to undo.
    if (!refusal.isEmpty())
        throw EMemberRefused(refusal);
    // The same trimmed form that SharedColumns writes to cId, so the picture row is filed under
    // the member's own number.
    const QString cardNo = m.CardNo.trimmed();
    // The number is not looked up before the insert, because another station could take it between
    // the lookup and the insert. The insert is left to fail, and the handler asks afterwards,
    // outside the transaction body, whether the number is in use.
    try {
        InTransactionOn(db, [&] {
            WriteMember(db, m, adding, password);
            // A null pointer leaves the stored picture as it is. The upsert serves a first picture
            // and a replacement alike, and depends on a unique key on pMebID.
            if (picture)
                ExecParams(db,
                           QStringLiteral("insert into MebPicture (pMebID, pMebPicture) values (:id, :picture)"
                                          " on conflict (pMebID) do update set pMebPicture = excluded.pMebPicture"),
                           {{QStringLiteral("id"), cardNo}, {QStringLiteral("picture"), *picture}});
            if (adding)
                InsertLogRow(db, QStringLiteral("添加"),
                             QStringLiteral("添加会员, 编号:") + cardNo + QStringLiteral(",名称:") + m.Name.trimmed());
            else
                InsertLogRow(db, QStringLiteral("修改"),
                             QStringLiteral("修改会员, 编号: ") + cardNo + QStringLiteral(",名称:") + m.Name.trimmed());
        });
    } catch (const EMemberRefused &) {
        // A refusal from WriteMember already has its text for the person and passes through
        // unchanged.
        throw;
    } catch (const EHallError &) {
        // The key refuses a number that another member holds; the person reads why, not the
        // server's text.
        if (adding && MemberExists(db, cardNo))
            throw EMemberRefused(UsedNumberText(cardNo));
        // An edit, or an add whose number is still free, failed for some other reason, so the
        // original error goes on to the caller.
        throw;
    }
}

bool LoadMember(const QString &cardNo, TMemberRecord &m, QByteArray *picture)
{
    TQuery q;
    // The outer joins still return a member whose level no longer exists or who has no picture;
    // those columns are then null.
    OpenParams(q, QSqlDatabase(),
               QStringLiteral("select c.*, l.slevel, p.pMebPicture from Custom c"
                              " left outer join ClientLevel l on c.cLevel = l.id"
                              " left outer join MebPicture p on p.pMebID = c.cId where c.cId = :id"),
               {{QStringLiteral("id"), cardNo}});
    if (q.IsEmpty())
        return false;
    const auto text = [&q](const char *field) { return q.FieldByName(QLatin1String(field)).AsString().trimmed(); };
    m = TMemberRecord();
    m.CardNo = text("cId");
    m.Name = text("cName");
    m.Sex = text("cSex");
    m.LevelId = text("cLevel");
    m.LevelName = text("slevel");
    m.Mobile = text("cMobileTel");
    m.Tel = text("cTel");
    m.Address = text("cAddr");
    m.InnerNo = text("cId_ID");
    m.IdentityNo = text("cCardID");
    m.Company = text("cCompany");
    m.Memo = text("cMemo");
    m.CardState = q.FieldByName(QStringLiteral("cCardStat")).AsInteger();
    m.BirthdayKind = q.FieldByName(QStringLiteral("cBirthday_Zt")).AsInteger();
    m.Birthday = DateFrom(text("cBirthday"));
    m.DateBegin = DateFrom(text("cDateBegin"));
    m.UpToDate = DateFrom(text("cUpToDate"));
    m.Sum = q.FieldByName(QStringLiteral("cSum")).AsMoney();
    // This is cIntegral, while MemberSummaryAt takes its Points from cLastInteg. The two start
    // equal when a member is added but are separate columns, so one cannot stand in for the other.
    m.Points = q.FieldByName(QStringLiteral("cIntegral")).AsInteger();
    // With no picture row the joined column is null and gives an empty array, which also clears
    // any picture the caller's buffer held before.
    if (picture)
        *picture = q.FieldByName(QStringLiteral("pMebPicture")).Value().toByteArray();
    return true;
}

// The query must stand on a row and must supply slevel and sType besides the columns of Custom.
// Dates stay as stored text here, unlike the QDate values of LoadMember.
TMemberSummary MemberSummaryAt(const TQuery &q)
{
    const auto text = [&q](const char *field) { return q.FieldByName(QLatin1String(field)).AsString().trimmed(); };
    TMemberSummary m;
    m.CardNo = text("cId");
    m.Key = q.FieldByName(QStringLiteral("cKey")).AsInteger();
    m.Name = text("cName");
    m.LevelName = text("slevel");
    m.TypeName = text("sType");
    m.DateBegin = text("cDateBegin");
    m.Mobile = text("cMobileTel");
    m.Tel = text("cTel");
    m.Balance = q.FieldByName(QStringLiteral("cMoney")).AsMoney();
    m.Sum = q.FieldByName(QStringLiteral("cSum")).AsMoney();
    m.Password = text("cPassWord");
    m.CardState = q.FieldByName(QStringLiteral("cCardStat")).AsInteger();
    m.UpToDate = text("cUpToDate");
    m.Points = q.FieldByName(QStringLiteral("cLastInteg")).AsInteger();
    m.Birthday = text("cBirthday");
    m.BirthdayKind = q.FieldByName(QStringLiteral("cBirthday_Zt")).AsInteger();
    return m;
}

bool LoadMemberSummary(const QString &cardNo, TMemberSummary &member)
{
    TQuery q;
    // Joins in slevel and sType because MemberSummaryAt reads both by name.
    OpenParams(q, QSqlDatabase(),
               QStringLiteral("select c.*, l.slevel, t.sType from Custom c"
                              " left outer join ClientLevel l on c.cLevel = l.id"
                              " left outer join ClientType t on c.cType = t.id where c.cId = :id"),
               {{QStringLiteral("id"), cardNo}});
    if (q.IsEmpty())
        return false;
    member = MemberSummaryAt(q);
    return true;
}

QByteArray LoadMemberPicture(const QString &cardNo)
{
    TQuery q;
    OpenParams(q, QSqlDatabase(), QStringLiteral("select pMebPicture from MebPicture where pMebID = :id"),
               {{QStringLiteral("id"), cardNo}});
    // A missing row and a null picture both come back as an empty array, so the caller cannot tell
    // them apart.
    return q.IsEmpty() ? QByteArray() : q.Fields(0).Value().toByteArray();
}

// If M01 was read with key 7, a stored cKey of 7 gives Same, 12 gives Other, and no row gives
// Nobody. The query runs on the caller's connection, so inside a transaction it sees that
// transaction's own changes.
TCardHolder CardHolderNow(const QSqlDatabase &db, const QString &cardNo, int key)
{
    const QVariant holder =
        ScalarParams(db, QStringLiteral("select cKey from Custom where cId = :id"), {{QStringLiteral("id"), cardNo}});
    if (!holder.isValid())
        return TCardHolder::Nobody;
    return holder.toInt() == key ? TCardHolder::Same : TCardHolder::Other;
}

QString CardHolderChangedText(const QString &cardNo, const QString &what)
{
    return QStringLiteral("会员卡号[%1]已换卡或已不是原来的会员，").arg(cardNo.trimmed()) + what;
}
