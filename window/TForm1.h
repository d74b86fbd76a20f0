#pragma once

#include "HeldInput.h"
#include "IntroText.h"
#include "ServiceDesk.h"
#include "lookup/LookupSummary.h"
#include "net/ThreadKept.h"

#include <QString>
#include <QWidget>

#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace xjt {

// Incomplete types suffice here: one is used through a pointer, the other only in function
// signatures. Code that calls ContextReading needs the full LookupContext, as it returns by value.
class MemoEdit;
struct LookupContext;

// The tool's one window: two entry fields with their lookup buttons, two service buttons and the
// text pane Memo1 that every lookup and hint writes to.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    TForm1(QString queryBaseUrl, QString serviceBaseUrl, const ContactLines& contacts,
           QWidget* parent = nullptr);

    MemoEdit* Memo1;
    QGroupBox* GroupBox1;
    QLabel* lbl1;
    QLabel* lbl2;
    QLineEdit* edtIMEI;
    QPushButton* btnimei;
    QLineEdit* edticcid;
    QPushButton* btniccid;
    QPushButton* btn1;
    QPushButton* btn2;

public slots:
    void btnimeiClick();
    void btniccidClick();
    void btn1Click();
    void btn2Click();
    void edtIMEIChange();
    void edticcidChange();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetTexts(const QString& serviceBaseUrl, const ContactLines& contacts);
    void SetFonts();
    void PlaceControls();
    void SetTabOrder();
    void BindEvents();
    void NameForScreenReaders();
    void RunLookup(LookupSummary (&run)(const LookupContext&), const QLineEdit* field);
    void EndLookup();
    void AskForServicePage(const QString& key);
    void WhileLookupWaits();
    LookupContext ContextReading(const QLineEdit* field);

    QString queryBaseUrl_;
    ServiceDesk serviceDesk_;
    HeldInput heldInput_;
    ThreadKept kept_; // what the lookups' requests keep, from one lookup to the next
    std::vector<QString> pagesAsked_; // the service pages asked for during the lookup, in turn
    bool lookupRunning_ = false;
    bool closedDuringLookup_ = false;
    bool centredOnce_ = false;
};

} // namespace xjt
