#pragma once

#include <QDialog>
#include <QLineEdit>

namespace xjt::watch {

// 添加设备: the IMEI or serial number, the user's name for the phone, the ICCID last known.
class AddDeviceDialog : public QDialog {
    Q_OBJECT
public:
    explicit AddDeviceDialog(QWidget* parent = nullptr);

    QString Identifier() const { return identifier_->text(); }
    QString Name() const { return name_->text(); }
    QString KnownIccid() const { return iccid_->text(); }

    QLineEdit* identifier_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* iccid_ = nullptr;
};

} // namespace xjt::watch
