#include "controls/lookups/quickrangebutton.h"

#include "controls/lookups/lookupfillers.h"

#include <QMenu>

const QStringList &TQuickRangeButton::PresetCaptions()
{
    static const QStringList captions{QStringLiteral("今天"), QStringLiteral("昨天"), QStringLiteral("前天"),
                                      QStringLiteral("本周"), QStringLiteral("上周"), QStringLiteral("本月"),
                                      QStringLiteral("上月"), QStringLiteral("所有")};
    return captions;
}

TQuickRangeButton::TQuickRangeButton(TKWCustomDateEdit *from, TKWCustomDateEdit *to, QAbstractButton *query,
                                     QWidget *parent)
    : QToolButton(parent)
{
    setObjectName(QStringLiteral("SpeedButton1"));
    setToolTip(QStringLiteral("更多查询"));
    setText(QStringLiteral("▼"));
    Menu = new QMenu(this);
    Menu->setObjectName(QStringLiteral("PopupMenu_Date"));
    for (int preset = 0; preset < PresetCaptions().size(); ++preset)
        Menu->addAction(PresetCaptions()[preset], this,
                        [from, to, query, preset] { ApplyDatePreset(from, to, query, preset); });
    connect(this, &QToolButton::clicked, this, [this] { Menu->popup(mapToGlobal(QPoint(0, height()))); });
}
