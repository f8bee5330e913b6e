#pragma once

// "帮助文档": the documents of the program folder's Doc folder; a double-click opens one with
// the program the desktop associates with it.

#include "foundation/baseform.h"

#include <functional>

class QListWidget;
class QListWidgetItem;
class QUrl;

class THelpForm : public TBaseForm {
    Q_OBJECT
public:
    explicit THelpForm(QWidget *parent = nullptr);
    QListWidget *ListView1 = nullptr;

    void Open(QListWidgetItem *item);
};

// Registers the form class "TF_Help" (HallDesk's "软件帮助", HallOffice's "帮助文档").
void RegisterHelpForm();

// Tests: replaces the desktop's opening of a document.
extern std::function<void(const QUrl &)> gOpenDocumentHook;
