#pragma once

#include <QList>

// The touch terminal's message tables (UTF-8 texts of key=value lines), in loading order.
const QList<const char *> &MessageTables();
