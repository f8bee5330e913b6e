#pragma once

// The lists the goods dialog chooses from without a window: sizes "商品规格型号" (GoodsSpec)
// and units "商品单位设置" (GoodsUnit), one pattern with its differences named. Every function
// works on con_Global and throws EDatabaseError on a database failure.

#include <QString>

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
