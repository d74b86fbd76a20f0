#include "BatchOptions.h"

#include "batch/SiteAddress.h"

#include <QCommandLineParser>

#include <cmath>

namespace xjt::console {

namespace {

// A pause longer than an hour is surely a slip of the finger.
constexpr double kLongestPauseSeconds = 3600;

CommandLine UsageError(QString error) {
    return {CommandLine::Action::UsageError, {}, std::move(error)};
}

// Qt words its parse errors in English; the option they name is between the first quotes.
QString ParseErrorWords(const QCommandLineParser& parser) {
    if (!parser.unknownOptionNames().isEmpty()) {
        const QString name = parser.unknownOptionNames().first();
        return QStringLiteral("没有 %1%2 这个选项").arg(name.size() == 1 ? u"-" : u"--", name);
    }
    const QString text = parser.errorText();
    const qsizetype open = text.indexOf(u'\'');
    const QString option = text.mid(open + 1, text.indexOf(u'\'', open + 1) - open - 1);
    if (text.startsWith(QStringLiteral("Missing value")))
        return QStringLiteral("选项 %1 后面要跟一个值").arg(option);
    if (text.startsWith(QStringLiteral("Unexpected value")))
        return QStringLiteral("选项 %1 不带值").arg(option);
    return QStringLiteral("命令行有误");
}

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments, BatchOptions defaults) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption column(QStringLiteral("column"), {}, QStringLiteral("N"));
    const QCommandLineOption kind(QStringLiteral("kind"), {}, QStringLiteral("KIND"));
    const QCommandLineOption pause(QStringLiteral("pause"), {}, QStringLiteral("SECONDS"));
    const QCommandLineOption skipInvalid(QStringLiteral("skip-invalid"));
    const QCommandLineOption restoreZero(QStringLiteral("restore-zero"));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")}, {},
                                    QStringLiteral("FILE"));
    const QCommandLineOption format(QStringLiteral("format"), {}, QStringLiteral("FORMAT"));
    const QCommandLineOption resume(QStringLiteral("resume"));
    const QCommandLineOption force(QStringLiteral("force"));
    const QCommandLineOption quiet(QStringList{QStringLiteral("q"), QStringLiteral("quiet")});
    const QCommandLineOption keepGoing(QStringLiteral("keep-going"));
    const QCommandLineOption keepColumns(QStringLiteral("keep-columns"));
    const QCommandLineOption site(QStringLiteral("site"), {}, QStringLiteral("URL"));
    const QCommandLineOption serviceSite(QStringLiteral("service-site"), {}, QStringLiteral("URL"));
    parser.addOptions({help, version, column, kind, pause, skipInvalid, restoreZero, output, format,
                       resume, force, quiet, keepGoing, keepColumns, site, serviceSite});
    if (!parser.parse(arguments))
        return UsageError(ParseErrorWords(parser));
    if (parser.isSet(help))
        return {CommandLine::Action::Help, {}, {}};
    if (parser.isSet(version))
        return {CommandLine::Action::Version, {}, {}};

    BatchOptions options = std::move(defaults);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return UsageError(QStringLiteral("只能给一个输入文件"));
    options.inputPath = files.value(0);
    if (parser.isSet(column)) {
        bool ok = false;
        options.column = parser.value(column).toInt(&ok);
        if (!ok || options.column < 1)
            return UsageError(QStringLiteral("--column 要一个从1起的列号"));
        options.columnGiven = true;
    }
    if (parser.isSet(kind)) {
        const QString value = parser.value(kind);
        if (value == QStringLiteral("device"))
            options.kind = batch::IdentifierKind::Device;
        else if (value == QStringLiteral("iccid"))
            options.kind = batch::IdentifierKind::Iccid;
        else
            return UsageError(QStringLiteral("--kind 只能是 device 或 iccid"));
    }
    if (parser.isSet(pause)) {
        bool ok = false;
        const double seconds = parser.value(pause).toDouble(&ok);
        if (!ok || !std::isfinite(seconds) || seconds < 0 || seconds > kLongestPauseSeconds)
            return UsageError(QStringLiteral("--pause 要0到3600之间的秒数"));
        options.pause = std::chrono::milliseconds(std::llround(seconds * 1000));
    }
    options.skipInvalid = parser.isSet(skipInvalid);
    options.restoreZeros = parser.isSet(restoreZero);
    options.outputPath = parser.value(output);
    if (options.outputPath == QStringLiteral("-"))
        options.outputPath.clear();
    if (parser.isSet(format)) {
        const QString value = parser.value(format);
        if (value == QStringLiteral("csv"))
            options.format = batch::OutputFormat::Csv;
        else if (value == QStringLiteral("jsonl"))
            options.format = batch::OutputFormat::JsonLines;
        else if (value == QStringLiteral("xlsx"))
            options.format = batch::OutputFormat::Xlsx;
        else
            return UsageError(QStringLiteral("--format 只能是 csv、jsonl 或 xlsx"));
    } else if (!options.outputPath.isEmpty()) {
        options.format = batch::FormatOfName(options.outputPath);
    }
    options.resume = parser.isSet(resume);
    if (options.resume && options.outputPath.isEmpty())
        return UsageError(QStringLiteral("--resume 要和 --output 一起用"));
    options.force = parser.isSet(force);
    if (options.force && options.outputPath.isEmpty())
        return UsageError(QStringLiteral("--force 要和 --output 一起用"));
    if (options.force && options.resume)
        return UsageError(QStringLiteral("--resume 和 --force 只能用一个"));
    options.quiet = parser.isSet(quiet);
    options.keepGoing = parser.isSet(keepGoing);
    options.keepColumns = parser.isSet(keepColumns);
    for (const auto& [option, address] : {std::pair{&site, &options.queryBaseUrl},
                                          std::pair{&serviceSite, &options.serviceBaseUrl}}) {
        if (!parser.isSet(*option))
            continue;
        *address = parser.value(*option);
        if (const QString error = batch::SiteAddressError(option->names().first(), *address);
            !error.isEmpty())
            return UsageError(error);
    }
    return {CommandLine::Action::Run, std::move(options), {}};
}

QString HelpText() {
    return QStringLiteral(
        "用法: xunjitong-batch [选项] [文件]\n"
        "\n"
        "逐个查询文件（不给或给 - 时为标准输入）里的号码，写成一张表。\n"
        "每行一个号码；空行和以 # 开头的行跳过；也可以是 Excel 导出的 CSV、制表符分隔的\n"
        "文本（Excel 的“Unicode 文本”）或 .xlsx 表格（读第一个工作表）。不是号码的行\n"
        "（表头、Excel 的科学计数法等）跳过，并说明是第几行。号码里的空格、短横和前面的\n"
        "“IMEI:”“SN:”“序列号：”等字样去掉后再查。\n"
        "编码自动识别：UTF-8（有无BOM均可）、带BOM的UTF-16，否则按GBK读。\n"
        "19到20位且以89开头的按ICCID查询，其余按IMEI或序列号查询。\n"
        "\n"
        "选项:\n"
        "  --column N          取CSV或表格的第N列（不给时取第1列；第1列里没有号码时\n"
        "                      改取前几行里号码最多的一列，并说明）\n"
        "  --kind device|iccid 全部按设备（IMEI或序列号）或ICCID查询\n"
        "  --pause SECONDS     两次查询之间停顿的秒数（默认1，可用小数）\n"
        "  --skip-invalid      校验位错误的IMEI不查询（表中仍留一行）\n"
        "  --restore-zero      只有14位、前面补上0就是校验位正确的IMEI的号码（Excel\n"
        "                      去掉了开头的0），补上0再查；不给时按原样查询并提醒\n"
        "  -o, --output FILE   写到FILE（默认标准输出）\n"
        "  --format csv|jsonl|xlsx\n"
        "                      表的格式：csv（默认）、jsonl，或 xlsx（Excel 表格，\n"
        "                      号码都存为文本）。不给时按 FILE 的扩展名：.xlsx 为\n"
        "                      xlsx，.jsonl 或 .json 为 jsonl，其余为 csv。\n"
        "                      Excel 打开 CSV 时会把长串数字变成数字（丢掉开头的0、\n"
        "                      舍入ICCID），在 Excel 里看结果请写 .xlsx\n"
        "  --resume            接着已有的输出文件查询，跳过其中已查到的号码\n"
        "                      （xlsx 表格从旁边的 FILE.jsonl 记录文件接着写）；上次\n"
        "                      查询失败的号码重新查询，结果替换原来那一行\n"
        "  --force             输出文件里已有上次的结果时也重新开始（丢掉那些结果）；\n"
        "                      不加 --resume 或 --force 时不会覆盖有结果的输出文件\n"
        "  --keep-going        查询网站连续5次无法访问（网络或令牌）时也不停止；\n"
        "                      不加时就此停止，退出状态为1，网站恢复后用 --resume 接着查询\n"
        "  --keep-columns      表格先照清单的行序列出清单自己的各列（序号、备注等），\n"
        "                      再接查询结果的各列；跳过的行也保留，写明原因\n"
        "                      （结果先记在输出文件旁的 .jsonl 记录文件里，表格随查询更新）\n"
        "  -q, --quiet         不显示进度和结尾的汇总\n"
        "  --site URL          本次改用这个查询网站，形如 http://主机[:端口]/[路径/]\n"
        "  --service-site URL  本次改用这个服务网站（付费查询页），形式同上\n"
        "  -h, --help          显示本说明\n"
        "  --version           显示版本\n"
        "\n"
        "退出状态: 0 每个号码都得到了网站的回答；1 有查询失败（网络、令牌、结果页无法识别或\n"
        "网站维护中），或查询网站连续5次无法访问而停止；\n"
        "2 用法或输入有误；130 被 Ctrl+C 中断（已完成的查询都在输出文件里）。\n"
        "\n"
        "例子:\n"
        "  xunjitong-batch --output 结果.xlsx 号码.xlsx\n"
        "  xunjitong-batch --output 结果.csv 号码.txt\n"
        "  xunjitong-batch --column 2 --pause 2 --output 结果.csv 导出.csv\n"
        "  xunjitong-batch --resume --output 结果.csv 号码.txt\n"
        "  type 号码.txt | xunjitong-batch --format jsonl > 结果.jsonl\n");
}

} // namespace xjt::console
