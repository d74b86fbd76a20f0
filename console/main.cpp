// xunjitong-batch: looks up a list of IMEIs, serial numbers and ICCIDs as the window does and
// writes the answers as a table.
#include "BatchOptions.h"
#include "BatchRun.h"
#include "BatchSettings.h"
#include "ConsoleOutput.h"
#include "ExitStatus.h"
#include "StopSignal.h"
#include "net/LargeBuffers.h"

#include <QCoreApplication>

using namespace xjt::console;

// Settles everything that needs no lookup first (help, version, usage errors), then prepares and
// runs the batch; the value returned is the process's exit status.
int main(int argc, char** argv) {
    xjt::ReturnLargeBlocksToTheSystem();
    FailWritesToAClosedPipe();
    QCoreApplication app(argc, argv);
    BatchOptions defaults;
    defaults.queryBaseUrl = QString::fromUtf16(settings::kQuerySiteBaseUrl);
    defaults.serviceBaseUrl = QString::fromUtf16(settings::kServiceSiteBaseUrl);
    // arguments() needs the QCoreApplication constructed above.
    const CommandLine commandLine = ParseCommandLine(QCoreApplication::arguments(), defaults);
    switch (commandLine.action) {
    case CommandLine::Action::Help:
        WriteToStdout(HelpText().toUtf8());
        return kAllAnswered;
    case CommandLine::Action::Version:
        WriteToStdout(QByteArray("xunjitong-batch ") + settings::kVersion + '\n');
        return kAllAnswered;
    case CommandLine::Action::UsageError:
        WriteToStderr(
            QStringLiteral("xunjitong-batch: %1\n用 --help 查看用法\n").arg(commandLine.error));
        return kUsageError;
    case CommandLine::Action::Run:
        break;
    }
    // An empty output path means standard output. Checking here refuses the run before a BatchRun
    // exists.
    if (commandLine.options.format == xjt::batch::OutputFormat::Xlsx &&
        commandLine.options.outputPath.isEmpty() && StdoutIsTerminal()) {
        WriteToStderr(QStringLiteral("xunjitong-batch: Excel 表格不能显示在终端上：请用 --output "
                                     "结果.xlsx，或把标准输出重定向到文件\n"));
        return kUsageError;
    }

    const QString& input = commandLine.options.inputPath;
    // No path and "-" both mean standard input. This is only a hint, and the run goes on to read
    // what is typed; it goes to standard error so that it does not mix with a table on standard
    // output.
    if ((input.isEmpty() || input == QStringLiteral("-")) && StdinIsTerminal())
        WriteToStderr(QStringLiteral(
            "xunjitong-batch 要一个号码清单：请在命令行给出清单文件，例如\n"
            "  xunjitong-batch --output 结果.csv 号码.txt\n"
            "或者现在逐行输入号码，输完后按 Ctrl+D（Windows 上按 Ctrl+Z 再按回车）开始查询。\n"
            "用 --help 查看用法\n"));
    // The mode follows standard error, not standard output, so redirecting the table to a file
    // still leaves the single redrawn line on the terminal.
    const BatchConsole console{WriteToStderr, WriteToStdout,
                               StderrIsTerminal() ? Progress::Mode::Terminal
                                                  : Progress::Mode::Lines};
    BatchRun run(commandLine.options, console);
    // kAllAnswered is 0 and here just means ready to run; another status ends the program before
    // the stop handlers are installed.
    if (const int status = run.Prepare(); status != kAllAnswered)
        return status;
    // Only now: Ctrl+C while the list is read from a terminal still ends the program at once.
    const int status = run.Run(InstallStopHandlers());
    // Must come after Run returns: on Windows the handler for a closing console polls for this
    // every 20 ms, for about 4.5 seconds at most, and the process may end once it sees it.
    StopHandled();
    return status;
}
