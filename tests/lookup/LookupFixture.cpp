#include "LookupFixture.h"

#include "DemoSite.h"
#include "MemoEdit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <stdexcept>

namespace xjt::test {

QString FailingIccidParse(QStringView) {
    throw std::runtime_error("unreadable page");
}

loopback::Reply Status(int code, const std::string& reason) {
    loopback::Reply reply;
    // The length of 5 matches the body "error"; a change to one needs the other.
    reply.bytes = "HTTP/1.1 " + std::to_string(code) + " " + reason +
                  "\r\nContent-Type: text/html\r\nContent-Length: 5\r\n\r\nerror";
    return reply;
}

void LookupTest::StartSite(std::vector<loopback::Reply> script) {
    site = std::make_unique<loopback::LoopbackSite>(std::move(script));
}

void LookupTest::StartDemoSite() {
    // The handler's copy of the pointer keeps this one demo site alive, and with it whatever it
    // remembers between requests.
    auto demo = std::make_shared<demo::DemoSite>();
    site = std::make_unique<loopback::LoopbackSite>([demo](const loopback::Request& request) {
        loopback::Reply reply;
        reply.bytes = demo->Reply(QByteArray::fromStdString(request.Raw())).toStdString();
        return reply;
    });
}

void LookupTest::OpenWindow(const QString& queryBase) {
    form = std::make_unique<TForm1>(queryBase, kServiceBase, kContacts);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
}

void LookupTest::Type(QLineEdit* field, const QString& text) {
    // Emptied by key presses, so the field sees the same edits as from a user.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    for (QChar ch : text) {
        // QTest maps only ASCII to keys; anything else arrives as the text of an unknown key,
        // the way an input method delivers it.
        if (ch.unicode() < 0x80)
            QTest::keyClick(field, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

void LookupTest::Click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

QString LookupTest::Pane() const {
    return form->Memo1->text();
}

} // namespace xjt::test
