/*
 * Declares a form whose constructor loads the stored values into its public controls and whose
 * SaveClick reads them back, the controls being the only state in between.
 */
#pragma once

// The settings form "参数设置": restaurant-wide options, this station's number and card reader.

#include "foundation/baseform.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TParametersForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TParametersForm(QWidget *parent = nullptr);

    // The controls are created in the constructor under parents inside the form, so Qt deletes
    // them with it.
    QLineEdit *edtCompID = nullptr;
    QRadioButton *rbStripe = nullptr, *rbReader = nullptr, *rbIdCard = nullptr;
    QComboBox *cbCardCom = nullptr, *cbReaderType = nullptr, *cbBauds = nullptr;
    QLineEdit *edtReaderPwd = nullptr;
    QRadioButton *rbNoIntegral = nullptr, *rbByAmount = nullptr, *rbByVisits = nullptr;
    QLineEdit *edtMIntegral = nullptr, *edtTimeInteg = nullptr;
    QCheckBox *chkRManual = nullptr, *chkManualIC = nullptr, *chkBirthday = nullptr, *chkHint = nullptr;
    QCheckBox *chkTableState = nullptr, *chkTelShow = nullptr, *chkSendSMS = nullptr;
    QLineEdit *edtDays = nullptr, *edtMinuteState = nullptr;
    QRadioButton *rbRate = nullptr, *rbGift = nullptr;
    QLineEdit *edtRate = nullptr, *edtGiftPrice = nullptr, *edtGiftMoney = nullptr;
    QPushButton *btnSave = nullptr, *btnExit = nullptr;

    void SaveClick();

private:
    // Runs on toggles of the card radios and once at the end of the constructor.
    void ReaderChosen();
};
