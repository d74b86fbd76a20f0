#include "AddDeviceDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace xjt::watch {

AddDeviceDialog::AddDeviceDialog(QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("添加设备"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    identifier_ = new QLineEdit(this);
    identifier_->setAccessibleName(QStringLiteral("IMEI 或序列号"));
    identifier_->setMaxLength(40);
    name_ = new QLineEdit(this);
    name_->setAccessibleName(QStringLiteral("名称"));
    name_->setPlaceholderText(QStringLiteral("如：我的iPhone"));
    name_->setMaxLength(60);
    iccid_ = new QLineEdit(this);
    iccid_->setAccessibleName(QStringLiteral("上次的 ICCID，可不填"));
    iccid_->setMaxLength(40);
    form->addRow(QStringLiteral("IMEI 或序列号(&I)："), identifier_);
    form->addRow(QStringLiteral("名称(&N)："), name_);
    form->addRow(QStringLiteral("上次的 ICCID(&C)："), iccid_);
    layout->addLayout(form);
    auto* note =
        new QLabel(QStringLiteral("添加后立即查询一次，这次的结果作为以后比较的起点。"), this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* add = buttons->addButton(QStringLiteral("添加"), QDialogButtonBox::AcceptRole);
    add->setDefault(true);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

} // namespace xjt::watch
