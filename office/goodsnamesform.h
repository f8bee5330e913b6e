#pragma once

// The lists the goods dialog chooses from: sizes "商品规格型号" (GoodsSpec) and units
// "商品单位设置" (GoodsUnit), one pattern with its differences named.

#include "foundation/baseform.h"

#include <QSqlDatabase>

class QLineEdit;
class QPushButton;
class QRadioButton;
class THouseGrid;

// What differs between the size list and the unit list.
struct TNameListKind {
    QString Table, NameField, CountField;
    QString Caption;
    QString AddPrompt;                      // the prompt of add and edit
    QString (*Exists)(const QString &name); // the duplicate's message
    bool DuplicateIsError;                  // an error dialog instead of information
    QString (*DeleteQuestion)(const QString &name);
    bool HasSearch;
};
const TNameListKind &SpecListKind();
const TNameListKind &UnitListKind();

// Adds a name (cut to 50 characters). False with `existingId` set when another row has it.
bool AddListName(const TNameListKind &kind, const QString &name, int &id);
// Renames row `id`; false with `existingId` set when another row has the name.
bool RenameListName(const TNameListKind &kind, int id, const QString &name, int &existingId);
void DeleteListName(const TNameListKind &kind, int id);

class TGoodsNamesForm : public TBaseForm {
    Q_OBJECT
public:
    TGoodsNamesForm(const TNameListKind &kind, QWidget *parent = nullptr);

    QLineEdit *edtSearch = nullptr;
    QPushButton *btnQuery = nullptr, *btnAdd = nullptr, *btnEdit = nullptr, *btnDelete = nullptr;
    QPushButton *btnSelect = nullptr, *btnCancel = nullptr;
    THouseGrid *grid = nullptr;

    // The chosen row's name, after OK.
    QString ChosenName() const;
    void Query(int positionOnId = -1);

private:
    int CurrentId() const;
    void AddClick();
    void EditClick();
    void DeleteClick();
    void SelectClick();

    const TNameListKind &m_kind;
};

// Opens the list modally; true with the chosen name on OK.
bool PickGoodsSpec(QString &name, QWidget *parent);
bool PickGoodsUnit(QString &name, QWidget *parent);
