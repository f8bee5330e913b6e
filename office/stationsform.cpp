/*
 * Lists the stations in CompIP and edits them through one dialog that serves both adding and
 * changing. The list page builds a TStation from the current row, or an empty one, and hands it to
 * the dialog; the dialog's Save writes it through AddStation or UpdateStation. An accepted dialog
 * makes the page reload its rows. An empty station id is what marks an add, from the title to the
 * write.
 */
#include "office/stationsform.h"

#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "core/prompts.h"
#include "core/officesql.h"

TStationDialog::TStationDialog(const TStation &station, QWidget *parent)
    : TEditDialog(station.Id.isEmpty() ? QStringLiteral("添加站点") : QStringLiteral("修改站点"), parent),
      m_id(station.Id)
{
    setObjectName(QStringLiteral("F_SetComp"));
    KWEdit1 = AddEdit(QStringLiteral("站点名称"), QStringLiteral("KWEdit1"));
    KWEdit2 = AddEdit(QStringLiteral("站点IP"), QStringLiteral("KWEdit2"));
    KWComboBox1 = NamedCombo(QStringLiteral("KWComboBox1"), StationTypeNames(), this);
    AddField(QStringLiteral("站点类型"), KWComboBox1);
    KWEdit1->setText(station.Name);
    // For example, with two type names a station of type 5 gets a third item "5" at index 2, and
    // the line below selects it. That fixed 2 is right only while StationTypeNames() holds exactly
    // two names.
    KWEdit2->setText(station.Ip);
    // A type the front office set for its own stations is kept unless another is chosen.
    if (station.Type < 0 || station.Type >= StationTypeNames().size())
        KWComboBox1->addItem(QString::number(station.Type));
    KWComboBox1->SetItemIndex(station.Type < StationTypeNames().size() ? station.Type : 2);
    // Kept because an index past the named types says nothing about the type number itself; Save
    // needs the number back.
    m_type = station.Type;
}

bool TStationDialog::Save()
{
    // Text of blanks alone counts as empty here and in the next check.
    if (KWEdit1->Text().trimmed().isEmpty())
        return Refuse(KWEdit1, QStringLiteral("站点名称不能为空！"));
    if (KWEdit2->Text().trimmed().isEmpty())
        return Refuse(KWEdit2, QStringLiteral("站点IP不能为空！"));
    // An index within the named types is itself the type number. The extra item falls outside
    // them, so a station of type 5 left on that item is saved with m_type, 5 again.
    const int chosen = KWComboBox1->ItemIndex();
    const TStation s{m_id, KWEdit1->Text(), KWEdit2->Text(), chosen < StationTypeNames().size() ? chosen : m_type};
    if (m_id.isEmpty()) {
        // An empty result from AddStation means nothing was added.
        if (AddStation(s).isEmpty()) {
            ShowErrorDlg(QStringLiteral("添加站点失败！"));
            return false;
        }
    } else if (!UpdateStation(s)) {
        ShowErrorDlg(QStringLiteral("修改站点失败！"));
        return false;
    }
    return true;
}

TStationsForm::TStationsForm(QWidget *parent)
    : TListPage(QStringLiteral("站点设置"), QStringLiteral("F_Site.cxGrid1"), parent)
{
    setObjectName(QStringLiteral("F_Site"));
    // cType has no caption and is not for display, but EditClick reads it from the row, so the
    // column and its query field must stay.
    cxGrid1->SetColumns({GridColumn(QStringLiteral("cid"), QStringLiteral("站点编号"), 70),
                         GridColumn(QStringLiteral("cName"), QStringLiteral("站点名称"), 150),
                         GridColumn(QStringLiteral("cIP"), QStringLiteral("站点ＩＰ"), 130),
                         GridColumn(QStringLiteral("cTypeName"), QStringLiteral("站点类型"), 110),
                         GridColumn(QStringLiteral("cType"), QString(), 0, false)});
}

void TStationsForm::OpenRows(TQuery &query)
{
    // Types 0 and 1 are shown by name; another number is shown as its digits, so type 5 reads "5".
    // The field names must match the grid columns.
    OpenParams(query, QSqlDatabase(),
               QStringLiteral("select cid, cName, cIP, case cType when 0 then '服务器端' when 1 then '前台管理端'"
                              " else cast(cType as varchar) end as cTypeName, cType from CompIP order by cid"));
}

void TStationsForm::AddClick()
{
    TStationDialog dialog({}, this);
    if (dialog.exec() == QDialog::Accepted)
        Reload();
}

void TStationsForm::EditClick()
{
    if (!HasRow() || ShowConfirmDlg(QStringLiteral("您确认要修改您所选的站点吗？")) == prCancel)
        return;
    // Taken before Reload, since the current row may differ afterwards; Locate then returns to the
    // edited station.
    const QString id = Current(QStringLiteral("cid"));
    TStationDialog dialog({id, Current(QStringLiteral("cName")), Current(QStringLiteral("cIP")),
                           Current(QStringLiteral("cType")).toInt()},
                          this);
    if (dialog.exec() == QDialog::Accepted) {
        Reload();
        Locate(QStringLiteral("cid"), id);
    }
}

void TStationsForm::DeleteClick()
{
    if (!HasRow() || ShowConfirmDlg(QStringLiteral("您确认要删除您所选的站点吗？")) == prCancel)
        return;
    bool deleted = false;
    // A reported failure ends here without a reload. A plain false from DeleteStation shows its
    // own message, and the list is still reloaded.
    if (!ReportingFailure([&] { deleted = DeleteStation(Current(QStringLiteral("cid"))); }))
        return;
    if (!deleted)
        ShowErrorDlg(QStringLiteral("删除站点失败"));
    Reload();
}
