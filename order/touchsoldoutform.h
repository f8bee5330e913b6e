#pragma once

// Sold-out management: dishes marked sold out (with or without a quantity left), marks taken
// off, prices of dishes whose price changes daily.

#include "touch/touchform.h"

class TKWTouchButton;
class TKWTouchGrid;
class TKWTouchView;
class TTouchItem;

// Shows "沽清管理" modally; the caller has tested the right.
void ShowFoodManage();

class TTouchSoldOutForm : public TTouchForm {
    Q_OBJECT
public:
    explicit TTouchSoldOutForm(QWidget *parent = nullptr);

    // The goods types, the first selected and its dishes shown.
    void Load();

    TKWTouchView *TVFoodType = nullptr;
    TKWTouchView *TVFoodList = nullptr;
    TKWTouchGrid *TGFoodList = nullptr;
    TKWTouchButton *TempSoldOutButton = nullptr;     // "临时沽清"
    TKWTouchButton *KWTouchButton1 = nullptr;        // "取消沽清"
    TKWTouchButton *MarketPriceButton = nullptr;     // "时价菜设置"
    TKWTouchButton *TempSoldOutListButton = nullptr; // "临时沽清表"
    TKWTouchButton *KWTouchButton12 = nullptr;       // "查找"
    TKWTouchButton *ExitButton = nullptr;            // "退出"

private:
    void LoadType(int index);
    // The selected dish tile; none while nothing is selected.
    TTouchItem *SelectedTile() const;
    void ShowDetails();
    // "临时沽清" (true) or "取消沽清" on the selected tile.
    void SetMark(bool soldOut);
    void SetPrice();
    void ShowSoldOutList();
    void Find();
};
