#pragma once

// The quick-range menu of the query forms: "今天", "昨天", "前天", "本周", "上周", "本月", "上月",
// "所有", carrying the date presets 0 to 7.

#include <functional>

class QMenu;
class QWidget;

// The menu; picking an item calls `apply` with the item's preset.
QMenu *MakeQuickRangeMenu(QWidget *parent, std::function<void(int preset)> apply);
