#pragma once

// The goods dialog "商品信息": one goods row in three pages (basic fields and flags, the
// sizes 2 to 5 with their prices, the mobile terminal's fields and picture). Its OK
// runs the dialog's checks; the goods manager writes the row after it.

#include "foundation/baseform.h"
#include "office/core/goods.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class QFrame;
class TPicturePanel;

class TGoodsDialog : public TBaseForm {
    Q_OBJECT
public:
    explicit TGoodsDialog(QWidget *parent = nullptr);

    // Set before the dialog shows.
    TEditKind Mode = TEditKind::Add;
    // The type picker: the leaf types of `types`, and `selected` (kept whatever its level;
    // 0 shows "所有类别").
    void SetTypes(const QList<TGoodsType> &types, int selected);
    // Fills every field from the row and the picture.
    void ShowGoods(const TGoodsRecord &goods, const QByteArray &picture);
    // The fields as a row (what the manager writes after OK).
    TGoodsRecord Goods() const;
    QByteArray Picture() const;
    // The mobile choice lists as the dialog holds them, for the manager's save; null when
    // "该菜品在移动自助点菜端可用" is not ticked.
    const TMobileLists *MobileLists() const;

    QTabWidget *PageControl1 = nullptr;
    QLineEdit *edtID = nullptr, *edtName = nullptr, *edtJM = nullptr, *edtManufact = nullptr, *edtMemo = nullptr;
    QComboBox *cbbUnit = nullptr, *edtType = nullptr;
    QComboBox *cbbSpec[5] = {};
    QLineEdit *edtStockM[5] = {}, *edtSellM[5] = {};
    QCheckBox *chkUseStock = nullptr, *chkIsDosage = nullptr, *chkIsSell = nullptr, *chkUseDeduct = nullptr;
    QCheckBox *chkModPrice = nullptr, *chkUseCookRoom = nullptr, *chkQtyNotSure = nullptr, *chkTimeTag = nullptr;
    QCheckBox *chkIsTimeGood = nullptr, *chkMobile = nullptr, *chkTsGoods = nullptr, *chkTjGoods = nullptr;
    QLineEdit *edtStockUpper = nullptr, *edtStockLower = nullptr, *edtBellLength = nullptr;
    QPushButton *btnTimeSet = nullptr, *btnNotes = nullptr, *btnOK = nullptr, *btnCancel = nullptr;
    QFrame *pnlNotes = nullptr;
    QComboBox *cbbMobileSc = nullptr, *cbbMobileWx = nullptr, *cbbMobileLd = nullptr;
    QPlainTextEdit *edtMobileXxsm = nullptr;
    TPicturePanel *pnlPicture = nullptr;

    void btnOKClick();

protected:
    void showEvent(QShowEvent *event) override;
    // Enter in the number, name, manufacturer, remark, quick code, prices and unit moves on.
    void FormKeyDown(QKeyEvent *event) override;

private:
    // The constructor's parts, in the order it runs them.
    QWidget *BuildBasicPage();
    void BuildNotesPanel(QWidget *basic);
    void BuildSizesPage();
    void BuildMobilePage();
    void BuildButtons(QVBoxLayout *layout);
    void ConnectFields();
    void LoadChoiceLists();

    void FillUnits(const QString &select = QString());
    void FillSpecs(const QString &select = QString());
    void UnitChosen(int index);
    void SpecChosen(int slot, int index);
    void ApplyDosageState();

    TMobileLists m_lists;
};
