#include "HostResolver.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <exception>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

namespace xjt {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

std::shared_future<ResolvedHost> Answered(const ResolvedHost& answer) {
    std::promise<ResolvedHost> promise;
    promise.set_value(answer);
    return promise.get_future().share();
}

// No thread for another question: too many unanswered, or the system would start no more.
ResolvedHost Busy() {
    return {
        boost::system::errc::make_error_code(boost::system::errc::resource_unavailable_try_again),
        {}};
}

} // namespace

struct HostResolver::Questions {
    Questions(ResolveFunction ask, std::size_t maxUnanswered)
        : ask(std::move(ask))
        , maxUnanswered(maxUnanswered) {}

    // On the question's own thread: the answer goes to whoever awaits it, and the name is free
    // to be asked again.
    void Answer(const std::string& host, std::promise<ResolvedHost>& promise) {
        ResolvedHost found;
        std::exception_ptr failure;
        try {
            found = ask(host);
        } catch (...) {
            failure = std::current_exception();
        }
        {
            std::lock_guard lock(mutex);
            unanswered.erase(host);
        }
        if (failure)
            promise.set_exception(failure);
        else
            promise.set_value(found);
    }

    const ResolveFunction ask;
    const std::size_t maxUnanswered;
    std::mutex mutex;
    std::map<std::string, std::shared_future<ResolvedHost>> unanswered;
};

ResolvedHost ResolveWithSystem(const std::string& host) {
    asio::io_context io;
    boost::system::error_code failure;
    tcp::resolver resolver(io);
    const auto endpoints = resolver.resolve(tcp::v4(), host, "", failure);
    if (!failure && endpoints.empty())
        failure = asio::error::host_not_found;
    return {failure,
            failure ? asio::ip::address_v4() : endpoints.begin()->endpoint().address().to_v4()};
}

std::optional<asio::ip::address_v4> NumericAddress(const std::string& host) {
    boost::system::error_code error;
    const asio::ip::address_v4 numeric = asio::ip::make_address_v4(host, error);
    if (error)
        return std::nullopt;
    return numeric;
}

HostResolver::HostResolver() {
    // Destroyed at the end of the process while threads may still await the name service; each
    // of them holds a share of the questions, so what it touches when it ends late lives on.
    static const auto system = std::make_shared<Questions>(ResolveWithSystem, kMaxUnansweredNames);
    questions_ = system;
}

HostResolver::HostResolver(ResolveFunction ask, std::size_t maxUnanswered)
    : questions_(std::make_shared<Questions>(std::move(ask), maxUnanswered)) {}

std::shared_future<ResolvedHost> HostResolver::Resolve(const std::string& host) const {
    if (const auto numeric = NumericAddress(host))
        return Answered({{}, *numeric});

    std::lock_guard lock(questions_->mutex);
    if (const auto asked = questions_->unanswered.find(host); asked != questions_->unanswered.end())
        return asked->second;
    if (questions_->unanswered.size() >= questions_->maxUnanswered)
        return Answered(Busy());

    auto promise = std::make_shared<std::promise<ResolvedHost>>();
    std::shared_future<ResolvedHost> answer = promise->get_future().share();
    // Never joined: the system's look-up cannot be cancelled and may hang for minutes, and
    // neither the caller nor the end of the process waits for it.
    try {
        std::thread([questions = questions_, host, promise] {
            questions->Answer(host, *promise);
        }).detach();
    } catch (const std::system_error&) {
        return Answered(Busy());
    }
    questions_->unanswered.emplace(host, answer);
    return answer;
}

} // namespace xjt
