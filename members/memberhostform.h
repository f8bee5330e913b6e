#pragma once

// The front desk's member window `TMemberHostForm` ("会员管理"): one page per member form, all made
// with the window by their registered form names and kept while it is open. A form reads
// its rows when its page first shows, so opening the window reads only the first page's. A
// class not registered in this program leaves its page empty.

#include "foundation/baseform.h"

class TKWPageControl;

class TMemberHostForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TMemberHostForm(QWidget *parent = nullptr);

    TKWPageControl *PageControl1 = nullptr;
    // The form of page `index`; null for an empty page.
    TBaseForm *PageForm(int index) const;

protected:
    // F12 goes to the active page's form.
    void FormKeyDown(QKeyEvent *event) override;
};
