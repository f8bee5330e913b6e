// The library's base control.
#include "controls/kwcontrol.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"

#include <gtest/gtest.h>

namespace {

TEST(TKWControl, GivesItsFormTheLibraryFont)
{
    QWidget form;
    form.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    QWidget panel(&form);
    // Constructing the control is enough: the form is never shown, yet the font set on it
    // explicitly just before is replaced. Below, the parent is a panel, so the top window keeps
    // its own.
    TKWControl onForm(&form);
    EXPECT_TRUE(IsKWFont(form.font()));

    QWidget other;
    other.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    QWidget inner(&other);
    TKWControl nested(&inner);
    EXPECT_FALSE(IsKWFont(other.font())) << "only the form it sits on directly";
}

} // namespace
