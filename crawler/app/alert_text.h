#pragma once
// How the changes that matter after a watched site's run are said (GBK): on the watch's log and
// in the window's tray message.
#include "common/text/text.h"
#include "crawler/watch/site_alerts.h"

namespace sitecrawler {

// "网站 NAME 的变化：新网址未收录 N，不再收录 N，新4xx/5xx N，新noindex N"
Text alert_summary(const Text& name, const SiteAlert& alert);

} // namespace sitecrawler
