#include "RunOffer.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace xjt::list {

QString DescribeKeptRun(const RunJournal::Kept& run) {
    const QString list = run.source.isEmpty()
                             ? QStringLiteral("粘贴的清单")
                             : QStringLiteral("%1（%2）")
                                   .arg(QFileInfo(run.source).fileName(),
                                        QDir::toNativeSeparators(QFileInfo(run.source).path()));
    return QStringLiteral("清单：%1\n开始于：%2\n已查完：%3/%4")
        .arg(list, run.started.toString(QStringLiteral("yyyy-MM-dd HH:mm")))
        .arg(run.done)
        .arg(run.total);
}

RunOfferAnswer OfferRun(const RunJournal::Kept& run, QWidget* parent) {
    const QString caption = QStringLiteral("系统提示");
    const QString question = run.Finished()
                                 ? QStringLiteral("上次的查询已经查完，结果还没有导出。打开它吗？")
                                 : QStringLiteral("继续上次的查询？");
    QMessageBox box(QMessageBox::Question, caption, question + u'\n' + DescribeKeptRun(run),
                    QMessageBox::Yes | QMessageBox::Ignore | QMessageBox::Discard, parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.button(QMessageBox::Yes)
        ->setText(run.Finished() ? QStringLiteral("打开(&O)") : QStringLiteral("继续(&C)"));
    box.button(QMessageBox::Ignore)->setText(QStringLiteral("稍后(&L)"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("丢弃(&D)…"));
    box.setInformativeText(QStringLiteral("选“稍后”，这次查询会保留，可以从“最近的查询”再打开。"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Ignore);
    box.exec();
    const QAbstractButton* clicked = box.clickedButton();
    if (clicked == box.button(QMessageBox::Yes))
        return RunOfferAnswer::Continue;
    if (clicked != box.button(QMessageBox::Discard))
        return RunOfferAnswer::Later;
    const QString confirm =
        QStringLiteral("丢弃这次查询吗？\n%1\n已查到的%2个结果将被删除，不能恢复。")
            .arg(DescribeKeptRun(run))
            .arg(run.done);
    // The safe answer is the default: Enter keeps the run.
    QMessageBox sure(QMessageBox::Warning, caption, confirm,
                     QMessageBox::Discard | QMessageBox::Cancel, parent);
    sure.setWindowModality(Qt::ApplicationModal);
    sure.button(QMessageBox::Discard)->setText(QStringLiteral("丢弃(&D)"));
    sure.button(QMessageBox::Cancel)->setText(QStringLiteral("保留(&K)"));
    sure.setDefaultButton(QMessageBox::Cancel);
    sure.exec();
    return sure.clickedButton() == sure.button(QMessageBox::Discard) ? RunOfferAnswer::Discard
                                                                     : RunOfferAnswer::Later;
}

} // namespace xjt::list
