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
        TF_Dblink dialog;
        password = dialog.edtPwd->text();
    }
    gAppPath = appPath;
    gLocalEngine = localEngine;
    return password;
}
