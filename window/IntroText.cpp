/*
 * Assembles the introduction as a list of finished lines, with the service address and the contact
 * lines set into the fifth to seventh. The entries carry no line breaks of their own: the form
 * joins them and writes the result to its memo. Nothing is checked, so an empty contact value
 * leaves its label with nothing after it.
 */
#include "IntroText.h"

namespace xjt {

QStringList IntroductionLines(const QString& serviceBaseUrl, const ContactLines& contacts) {
    // Each comma ends a shown line, while literals side by side in one QStringLiteral form a
    // single line. Sentences therefore run on across entries, as from the first to the second.
    return {
        QStringLiteral("青石寻机通，一款专门为Iphone手机丢友打造的软件，快速查询手机的保修情况，维"
                       "修换机和iccid的归属"),
        QStringLiteral(
            "地信息，第一时间掌握手机动态，及时查询，及时定位！Iphone找回成功率再提一层！"),
        QString(),
        QString(),
        QStringLiteral("苹果自助查询:") + serviceBaseUrl +
            QStringLiteral("    苹果找回QQ群:507318264"),
        QStringLiteral("专业网店服务:") + contacts.shopUrl + QStringLiteral("  联系旺旺号:") +
            contacts.shopChat,
        QStringLiteral("论坛技术支持:") + contacts.forumUrl + QStringLiteral("   建议邮箱:") +
            contacts.mail,
        QString(),
        QString(),
        QStringLiteral("苹果查询找回名词解释"),
        QStringLiteral("1、ICCID是刷机时的号码，只要刷机后激活，就记录下来，直到下次刷机，都不会改"
                       "变（就算期间换过N张SIM卡"),
        QStringLiteral("都不变）"),
        QStringLiteral("2、FaceTime激活号码，是与使用者是手机号码对应，如果换SIM卡重新激活它，这里"
                       "查询的Facetime号码跟着改"),
        QStringLiteral("变，"),
        QStringLiteral("显示的是最近一次激活它的手机号码。如果查到是你自己的号码，就只能等待对方再"
                       "次激活才会更新。所以就会"),
        QStringLiteral("出现ICCID是最后一次刷机的，但FaceTime号码还是自己的情况。这就是对方刷机激活"
                       "的卡还没激活过Facetime. "),
        QStringLiteral("3、最后激活时间，俗称刷机时间，一般为恢复出厂或升级系统版本会更新，如果不是"
                       "这种情况那就是送去"),
        QStringLiteral("苹果售后维修店进行系统恢复故障检测可能会出现维修换机这个非常要小心（苹果售"
                       "后:400-627-2273可查）!"),
        QStringLiteral("4、维修换机，一般出现于在中国销售的苹果手机，小偷或店家洗白或以旧换新常用的"
                       "手法，送去检修然后更换新"),
        QStringLiteral("手机(很多情况下很顺利就换好具体内幕不得而知)。"),
    };
}

} // namespace xjt
