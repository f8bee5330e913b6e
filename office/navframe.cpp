/*
 * Lays out one button per entry in rows of four on a fixed-size panel and reports clicks through
 * EntryClicked, carrying the whole entry. The frame itself opens nothing and tests no right; its
 * receiver does that.
 */
#include "office/navframe.h"

#include <QFont>
#include <QFontMetrics>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kColumns = 4;
constexpr int kButtonWidth = 138;
constexpr int kButtonHeight = 42;
constexpr int kFontPx = 14;
constexpr int kSmallFontPx = 12;

// A caption wider than the button at the usual size ("当天营业数据实时查看") takes the smaller
// size, so it is read whole instead of cut at both edges.
int CaptionFontPx(const QWidget &button, const QString &caption)
{
    QFont font = button.font();
    font.setPixelSize(kFontPx);
    // The limit is 138 - 12 = 126 pixels: a caption 126 wide keeps size 14, one of 127 drops to
    // 12.
    return QFontMetrics(font).horizontalAdvance(caption) > kButtonWidth - 12 ? kSmallFontPx : kFontPx;
}

} // namespace

TNavFrame::TNavFrame(const QString &name, const QList<TOfficeEntry> &entries, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(RzPanel1);
    RzPanel2 = new QWidget(RzPanel1);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    // Holds nine rows: the 34 report entries end in row 8, whose buttons reach down to 10 + 8 * 54
    // + 42 = 484.
    RzPanel2->setFixedSize(697, 505);
    for (int i = 0; i < entries.size(); ++i) {
        const TOfficeEntry &entry = entries[i];
        auto *button = new QPushButton(entry.Title, RzPanel2);
        button->setObjectName(entry.Button);
        button->setToolTip(entry.Title);
        button->setFocusPolicy(Qt::NoFocus);
        // Entry 5 falls in column 1, row 1, at x = 20 + 173 = 193 and y = 10 + 54 = 64.
        button->setGeometry(20 + (i % kColumns) * 173, 10 + (i / kColumns) * 54, kButtonWidth, kButtonHeight);
        button->setStyleSheet(QStringLiteral("QPushButton { background: #e8f3f2; border: 1px solid #4fafad;"
                                             " border-radius: 6px; font-size: %1px; }"
                                             "QPushButton:hover { background: #c9e6e4; }")
                                  .arg(CaptionFontPx(*button, entry.Title)));
        // Captures a copy, because the list behind the reference may be gone by the time of the
        // click.
        connect(button, &QPushButton::clicked, this, [this, entry] { emit EntryClicked(entry); });
    }
}

QPushButton *TNavFrame::Button(const QString &name) const
{
    return RzPanel2->findChild<QPushButton *>(name);
}
