#pragma once

#include "LoopbackSite.h"
#include "SitePages.h"
#include "TForm1.h"
#include "UrlCatcher.h"
#include "WindowSettings.h"

#include <QString>
#include <QStringView>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace xjt::test {

inline const QString kServiceBase = QStringLiteral("http://service.test/");

loopback::Reply Status(int code, const std::string& reason);
// A reader of ICCID pages that fails on every page.
QString FailingIccidParse(QStringView page);

// The real window against a loopback site, with the browser caught.
class LookupTest : public testing::Test {
protected:
    void StartSite(std::vector<loopback::Reply> script);
    void StartDemoSite();
    void OpenWindow(const QString& queryBase);
    void OpenWindow() { OpenWindow(QString::fromStdString(site->BaseUrl())); }

    void Type(QLineEdit* field, const QString& text);
    void Click(QPushButton* button);
    QString Pane() const;

    std::unique_ptr<loopback::LoopbackSite> site;
    std::unique_ptr<TForm1> form;
    UrlCatcher browser;
};

} // namespace xjt::test
