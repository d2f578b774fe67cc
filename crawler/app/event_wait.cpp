/*
 * Holds the caller in a local event loop until a one-shot timer quits it.
 */
#include "crawler/app/event_wait.h"

#include <algorithm>

#include <QEventLoop>
#include <QTimer>

namespace sitecrawler {

void wait_ms(int ms) {
    QEventLoop loop;
    QTimer::singleShot(std::max(ms, 0), &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace sitecrawler
