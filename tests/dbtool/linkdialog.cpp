/*
 * Reads the password a link dialog shows when the two globals describe a local engine in the given
 * folder.
 */
#include "tests/dbtool/linkdialog.h"

#include "controls/kwedit.h"
#include "foundation/dblinkform.h"
#include "core/globals.h"

QString LinkDialogPassword(const QString &programFolder)
{
    const QString appPath = gAppPath;
    const bool localEngine = gLocalEngine;
    gAppPath = programFolder + u'/';
    gLocalEngine = true;
    QString password;
    {
        // The inner block destroys the dialog before the globals change back.
        TDbLinkForm dialog;
        password = dialog.edtPwd->text();
    }
    gAppPath = appPath;
    gLocalEngine = localEngine;
    return password;
}
