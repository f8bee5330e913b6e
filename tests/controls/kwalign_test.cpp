// Alignment of children in a container's client rectangle.
#include "controls/kwalign.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"

#include <gtest/gtest.h>

namespace {

// Sets the size before the alignment, because an aligned child keeps only one dimension of its
// own: the height at the top or bottom, the width at the left or right.
QWidget *child(QWidget *parent, TAlign align, QSize size)
{
    auto *w = new QWidget(parent);
    w->resize(size);
    SetAlign(w, align);
    return w;
}

// The margins leave x from 2 to 296 and y from 3 to 195. Top and bottom take the full width of 294
// first, so left and right get the height between them, 155 - 33 = 122, and the client keeps 236 -
// 52 = 184 across.
TEST(AlignLayout, EdgesFirstThenTheRestToTheClient)
{
    QWidget form;
    form.resize(300, 200);
    form.setContentsMargins(2, 3, 4, 5);
    QWidget *top = child(&form, alTop, {10, 30});
    QWidget *bottom = child(&form, alBottom, {10, 40});
    QWidget *left = child(&form, alLeft, {50, 10});
    QWidget *right = child(&form, alRight, {60, 10});
    QWidget *client = child(&form, alClient, {10, 10});
    QWidget *loose = new QWidget(&form);
    loose->setGeometry(7, 7, 7, 7);
    form.show();
    Realign(&form);

    EXPECT_EQ(top->geometry(), QRect(2, 3, 294, 30));
    EXPECT_EQ(bottom->geometry(), QRect(2, 155, 294, 40));
    EXPECT_EQ(left->geometry(), QRect(2, 33, 50, 122));
    EXPECT_EQ(right->geometry(), QRect(236, 33, 60, 122));
    EXPECT_EQ(client->geometry(), QRect(52, 33, 184, 122));
    EXPECT_EQ(loose->geometry(), QRect(7, 7, 7, 7)) << "not aligned, not moved";

    // No Realign call follows here: resizing or hiding an aligned child has to lay out the others
    // by itself. The left child moves to 3 + 50 = 53, and the hidden top gives up its strip.
    top->resize(top->width(), 50);
    EXPECT_EQ(left->geometry().top(), 53) << "a resized child moves its neighbours";
    top->hide();
    EXPECT_EQ(client->geometry().top(), 3);
    form.resize(400, 200);
    QApplication::processEvents();
    // 400 less the right margin of 4 and the child's width of 60.
    EXPECT_EQ(right->geometry().left(), 336);
}

} // namespace
