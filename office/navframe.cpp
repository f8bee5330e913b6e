#include "office/navframe.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kColumns = 4;
constexpr int kButtonWidth = 138;
constexpr int kButtonHeight = 42;

} // namespace

TNavFrame::TNavFrame(const QString &name, const QList<TOfficeEntry> &entries, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(name);
    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(RzPanel1);
    RzPanel2 = new QWidget(RzPanel1);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    RzPanel2->setFixedSize(697, 505);
    for (int i = 0; i < entries.size(); ++i) {
        const TOfficeEntry &entry = entries[i];
        auto *button = new QPushButton(entry.Title, RzPanel2);
        button->setObjectName(entry.Button);
        button->setToolTip(entry.Title);
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(20 + (i % kColumns) * 173, 10 + (i / kColumns) * 54, kButtonWidth, kButtonHeight);
        button->setStyleSheet(QStringLiteral("QPushButton { background: #e8f3f2; border: 1px solid #4fafad;"
                                             " border-radius: 6px; font-size: 14px; }"
                                             "QPushButton:hover { background: #c9e6e4; }"));
        connect(button, &QPushButton::clicked, this, [this, entry] { emit EntryClicked(entry); });
    }
}

QPushButton *TNavFrame::Button(const QString &name) const
{
    return RzPanel2->findChild<QPushButton *>(name);
}
