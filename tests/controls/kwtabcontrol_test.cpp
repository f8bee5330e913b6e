// The tab bar.
#include "controls/kwtabcontrol.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"

#include <gtest/gtest.h>

namespace {

TEST(TabControl, SelectsNoTabWhileItHasNone)
{
    TKWTabControl tabs;
    EXPECT_EQ(tabs.TabIndex(), -1);
    tabs.addTab(QStringLiteral("大厅"));
    // The first tab added becomes the current one without any call to select it.
    EXPECT_EQ(tabs.TabIndex(), 0);
}

} // namespace
