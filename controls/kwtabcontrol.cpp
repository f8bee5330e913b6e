/*
 * Passes the parent on to QTabBar and sets nothing else.
 */
#include "controls/kwtabcontrol.h"

TKWTabControl::TKWTabControl(QWidget *parent) : QTabBar(parent) {}
