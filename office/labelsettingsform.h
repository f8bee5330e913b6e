#pragma once

// Goods labels: the four label settings of SystemSet (office/core/settingsdata.h), their use on
// the label template "Label.fr3" (page "page1", "memo1" to "memo7", "memo3" the goods name), the
// settings dialog "标签打印设置" with its "模板设置", and the preview over the goods the manager
// shows.

#include "foundation/baseform.h"
#include "office/core/settingsdata.h"

class QComboBox;
class QPushButton;
class TQuery;
class TReport;

// The column count on "page1", the name's alignment and size on "memo3", the other size on
// the other six memos.
void ApplyLabelSettings(TReport &report, const TLabelSettings &settings);
// Previews the label template over `rows` with the stored settings applied.
void PreviewGoodsLabels(const TQuery &rows);

class TLabelSettingsForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TLabelSettingsForm(QWidget *parent = nullptr);
    QComboBox *cbbCol = nullptr, *cbbNameStyle = nullptr, *cbbNameSize = nullptr, *cbbOtherSize = nullptr;
    QPushButton *btnOK = nullptr, *btnTemplate = nullptr, *btnCancel = nullptr;
    TLabelSettings Chosen() const;
    void btnOKClick();
    void btnTemplateClick();

protected:
    void showEvent(QShowEvent *event) override;
    // Enter moves 每行打印列数 → 名称对齐方式 → 名称字体大小 → 其他字体大小 → 确定.
    void FormKeyDown(QKeyEvent *event) override;
};
