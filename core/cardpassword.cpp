/*
 * Stores and checks card passwords as a slow hash over a short MD5 key, not over the typed text.
 * So HashStoredCardPasswords can hash an old stored key without knowing its password, and
 * CardPasswordMatches still meets it by deriving the same key. The conversion reads all rows
 * first, hashes on several threads, then updates row by row.
 */
#include "core/cardpassword.h"

#include "core/md5.h"
#include "core/officesql.h"
#include "core/operatorpassword.h"
#include "core/sqlhelper.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// The key of a password as cards have always stored it.
QString CardKey(const QString &typed)
{
    return MD5ShortHex(MD5String(typed.trimmed()));
}

// The hashes of `keys`, on several cores: each takes a tenth of a second and a card file may
// hold thousands of passwords.
QStringList HashKeys(const QStringList &keys)
{
    std::vector<QString> hashes(keys.size());
    std::atomic<qsizetype> next{0};
    const auto work = [&] {
        // Each index goes to one thread, which writes only that slot, so the results keep the
        // order of `keys`.
        for (qsizetype i = next++; i < keys.size(); i = next++)
            hashes[i] = OperatorPasswordHash(keys[i]);
    };
    // hardware_concurrency may return 0. The calling thread works too, so three keys on four cores
    // start two workers.
    const unsigned threads = std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads && t < keys.size(); ++t)
        workers.emplace_back(work);
    work();
    for (std::thread &w : workers)
        w.join();
    return QStringList(hashes.begin(), hashes.end());
}

} // namespace

QString CardPasswordHash(const QString &typed)
{
    return typed.trimmed().isEmpty() ? QString() : OperatorPasswordHash(CardKey(typed));
}

bool CardPasswordSet(const QString &stored)
{
    return !stored.trimmed().isEmpty();
}

bool CardPasswordMatches(const QString &typed, const QString &stored)
{
    const QString form = stored.trimmed();
    if (form.isEmpty())
        return typed.trimmed().isEmpty();
    return IsOperatorPasswordHash(form) && OperatorPasswordMatches(CardKey(typed), form);
}

int HashStoredCardPasswords(const QSqlDatabase &db)
{
    const QSqlDatabase con = ConnectionOrGlobal(db);
    TQuery q;
    OpenParams(q, con, QStringLiteral("select cId, cPassWord from Custom where cPassWord <> ''"));
    QStringList cards, stored, keys;
    const QString emptyKey = CardKey(QString());
    for (q.First(); !q.Eof(); q.Next()) {
        // Passing over finished rows lets the conversion run again without hashing a hash.
        if (IsOperatorPasswordHash(q.Fields(1).AsString().trimmed()))
            continue;
        cards << q.Fields(0).AsString();
        // Kept untrimmed, because the update compares it with the column as it stands.
        stored << q.Fields(1).AsString();
        const QString key = stored.last().trimmed();
        keys << (key == emptyKey ? QString() : key);
    }
    QStringList toHash;
    for (const QString &key : keys)
        if (!key.isEmpty())
            toHash << key;
    const QStringList hashed = HashKeys(toHash);
    int converted = 0;
    qsizetype next = 0;
    // `hashed` has no entry for an empty key, so `next` moves only on the others: keys A, empty, B
    // take hashed[0], empty text, hashed[1].
    for (qsizetype i = 0; i < cards.size(); ++i)
        converted += ExecParams(
            con, QStringLiteral("update Custom set cPassWord = :form where cId = :card and cPassWord = :old"),
            {{QStringLiteral("form"), keys[i].isEmpty() ? QString() : hashed[next++]},
             {QStringLiteral("card"), cards[i]},
             {QStringLiteral("old"), stored[i]}});
    return converted;
}
