#pragma once

#include <QString>

// The password that the link dialog of a restaurant program in `programFolder`, on the
// machine that runs the local engine, fills in. (Apart from the engine headers: the control
// library has colour names of its own.)
QString LinkDialogPassword(const QString &programFolder);
