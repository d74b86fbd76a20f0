#pragma once

#include <memory>
#include <typeinfo>
#include <vector>

namespace xjt {

// What the requests made on one thread keep between them, each made on first use: the network
// loop their connections share, a decoder of each charset lately used. It lives as long as its
// owner (a lookup worker, a window) and is lent to the one thread that makes the requests while
// they run (Lend); requests on a thread with nothing lent make their own. Never thread_local
// objects: MinGW ends those after the thread's storage is gone, which crashed the process when a
// lookup thread ended.
class ThreadKept {
public:
    ThreadKept() = default;
    ThreadKept(const ThreadKept&) = delete;
    ThreadKept& operator=(const ThreadKept&) = delete;

    // `kept` is this thread's for the scope's life; what was lent before is again afterwards.
    class Lend {
    public:
        explicit Lend(ThreadKept& kept);
        ~Lend();
        Lend(const Lend&) = delete;
        Lend& operator=(const Lend&) = delete;

    private:
        ThreadKept* before_;
    };

    // What this thread has been lent, or none.
    static ThreadKept* Here();

    // The one T kept here, made on first use; shared, so that what holds it may outlive this.
    template <class T> std::shared_ptr<T> Get() {
        for (const Slot& slot : slots_) {
            if (*slot.type == typeid(T))
                return std::static_pointer_cast<T>(slot.object);
        }
        std::shared_ptr<T> made = std::make_shared<T>();
        slots_.push_back({&typeid(T), made});
        return made;
    }

private:
    struct Slot {
        const std::type_info* type;
        std::shared_ptr<void> object;
    };
    std::vector<Slot> slots_;
};

} // namespace xjt
