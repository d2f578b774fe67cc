#include "updater/update_control.h"

namespace updater {

void UpdateControl::reset() {
    std::lock_guard lock(mutex_);
    cancel_ = false;
    installing_ = false;
}

bool UpdateControl::request_cancel() {
    std::lock_guard lock(mutex_);
    if (installing_)
        return false;
    cancel_ = true;
    return true;
}

bool UpdateControl::begin_install() {
    std::lock_guard lock(mutex_);
    if (cancel_)
        return false;
    installing_ = true;
    return true;
}

} // namespace updater
