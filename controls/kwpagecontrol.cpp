/*
 * Puts the tab widget in document mode, where Qt draws no frame around the pages.
 */
#include "controls/kwpagecontrol.h"

TKWPageControl::TKWPageControl(QWidget *parent) : QTabWidget(parent)
{
    setDocumentMode(true);
}
