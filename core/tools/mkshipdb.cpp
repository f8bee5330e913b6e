// Build tool: turns the schema definition into the shipped database, a plain SQL script that
// restores into an empty database in one transaction.
//   mkshipdb SCHEMA.sql OUTPUT
#include "core/operatorpassword.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkshipdb SCHEMA.sql OUTPUT\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "mkshipdb: cannot read %s\n", argv[1]);
        return 1;
    }
    QByteArray sql = in.readAll();
    const QByteArray marker = "@ADMIN_PASSWORD@";
    if (!sql.contains(marker)) {
        std::fprintf(stderr, "mkshipdb: %s has no %s\n", argv[1], marker.constData());
        return 1;
    }
    // The administrator starts with the empty password, stored hashed like every other.
    sql.replace(marker, OperatorPasswordHash(QString()).toLatin1());

    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "mkshipdb: cannot write %s\n", argv[2]);
        return 1;
    }
    out.write("BEGIN;\n");
    out.write(sql);
    out.write("\nCOMMIT;\n");
    return out.commit() ? 0 : 1;
}
