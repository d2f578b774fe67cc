/*
 * Builds a small site whose pages each provoke one crawl diagnosis, and lists the diagnoses to
 * expect. The constructor registers the routes and then starts the main server; a second server
 * stands for the address that gives no answer. Page texts come from a seeded generator, so they
 * are the same on every run and differ between pages except where a duplicate is wanted. The
 * links, page lengths and seeds are tied to the rows of expected() and gone_sources(), so a change
 * to one needs a check of the others.
 */
#include "tests/servers/diagnosis_site.h"

#include <cstdint>

namespace {
// UTF-8 characters, three bytes each.
constexpr std::string_view pool = "的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分"
                                  "对成会可主发年动同工也能下过子说产种面而方后多定行学法所民得经"
                                  "十三之进着等部度家电力里如水化高自二理起小物现实加量都两体制机";

// The state is passed by reference and carries on from one sentence to the next, so the sentences
// of one text differ.
std::string prose_sentence(std::uint32_t& state, std::size_t characters) {
    std::string text;
    const std::size_t count = pool.size() / 3;
    for (std::size_t i = 0; i < characters; ++i) {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly, so they are shifted out. Multiplying
        // the index by 3 after the modulo keeps the cut on a character boundary.
        text += pool.substr((state >> 8) % count * 3, 3);
    }
    return text;
}

std::string html(const std::string& title, const std::string& body) {
    return "<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>" + body +
           "</body></html>";
}

std::string link(const std::string& path) {
    return "<a href=\"" + path + "\">链接" + path + "</a> ";
}
} // namespace

std::string distinct_prose(unsigned seed, std::size_t characters) {
    std::uint32_t state = seed * 2654435761u + 1u;
    std::string text;
    // The full stops come on top of `characters`: 40 gives sentences of 15, 15 and 10 plus three
    // stops, 43 in all, the number expected() names for /thin.
    for (std::size_t done = 0; done < characters; done += 15)
        text += prose_sentence(state, std::min<std::size_t>(15, characters - done)) + "。";
    return text;
}

DiagnosisSite::DiagnosisSite() {
    unanswered_.start();
    const std::string target_text = distinct_prose(1, 160);
    std::string near_text = target_text;
    // The text has 160 characters and 11 full stops, 513 bytes. Half is 256, and taking off the
    // remainder 1 gives 255, the start of a character. The new character is not in the pool, so
    // the text does change.
    near_text.replace(near_text.size() / 2 - near_text.size() / 2 % 3, 3, "某"); // one character
    // The home page links to the first-level pages in the order expected() lists them. /gone has
    // no route, so the server answers it with 404.
    page("/", "<p>" + distinct_prose(2, 160) + "</p>" + link("/target") + link("/copy") +
                  link("/near") + link("/same-title") + link("/gone") + link("/moved") +
                  link("/loop1") + link("/meta") + link("/header") + link("/canonical") +
                  link("/private/p") + link("/app") + link("/soft") + link("/tiny") +
                  link("/thin") + link("/slow") + link("/deep1") + "<a href=\"" + unanswered_url() +
                  "\">down</a>");
    page("/target", html("目标页", "<p>" + target_text + "</p>"));
    page("/copy", html("复制页", "<p>" + target_text + "</p>"));
    page("/near", html("近似页", "<p>" + near_text + "</p>"));
    page("/same-title", html("目标页", "<p>" + distinct_prose(3, 160) + "</p>"));
    // Three hops lead to /target, which is the count in the expected diagnosis.
    redirect("/moved", "/moved2");
    redirect("/moved2", "/moved3");
    redirect("/moved3", "/target");
    redirect("/loop1", "/loop2");
    redirect("/loop2", "/loop1");
    // The mixed case checks that the robots value is compared without regard to case.
    page("/meta",
         "<meta name=\"robots\" content=\"NoIndex\">" + html("元标记", distinct_prose(4, 160)));
    page("/header", html("头部", distinct_prose(5, 160)), "noindex");
    page("/canonical",
         "<link rel=\"canonical\" href=\"/\">" + html("规范", distinct_prose(6, 160)));
    page("/private/p", html("私有", distinct_prose(7, 160)));
    page("/app", "<html><head><title></title><script src=\"app.js\"></script></head><body>"
                 "<div id=\"app\"></div><script>start()</script></body></html>");
    page("/soft", html("提示", "<p>抱歉，您访问的页面不存在或已被删除，请返回首页。</p>" +
                                   distinct_prose(8, 60)));
    // Two characters and no title are expected to read as a soft 404, while the 43 characters of
    // /thin count as too little content.
    page("/tiny", html("", "<p>很短</p>"));
    page("/thin", html("短页", "<p>" + distinct_prose(9, 40) + "</p>"));
    // No page links here; only the sitemap names it.
    page("/orphan", html("孤立", distinct_prose(10, 160)));
    server_.http().Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
        // The extra 200 ms puts the answer clearly over the threshold the crawl is given.
        server_.pause(slow_page_ms + 200);
        res.set_content(html("慢页", distinct_prose(11, 160)), "text/html; charset=utf-8");
    });
    // The home page links to /deep1, so /deepN lies N clicks away and only level 6 is expected to
    // be too deep. Seeds 21 to 26 stay clear of those used above, so no level repeats another
    // page's text.
    for (int level = 1; level <= 6; ++level) {
        const std::string next = level < 6 ? link("/deep" + std::to_string(level + 1)) : "";
        const std::string gone = level <= 2 ? link("/gone") : "";
        page("/deep" + std::to_string(level),
             html("层" + std::to_string(level), distinct_prose(20 + level, 160)) + next + gone);
    }
    page("/robots.txt", "User-agent: *\nDisallow: /private/\n");
    // The addresses are built per request, when server_ is already running, and not at
    // registration. /target is listed too, though it is also linked, so being in the sitemap alone
    // does not make an orphan.
    server_.http().Get("/sitemap.xml", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content("<urlset><url><loc>" + url("/orphan") + "</loc></url><url><loc>" +
                            url("/target") + "</loc></url></urlset>",
                        "application/xml");
    });
    // Started last, so that no request arrives while routes are still being added.
    server_.start();
}

void DiagnosisSite::page(const std::string& path, const std::string& html,
                         const std::string& robots) {
    // The strings are captured by value because the callers pass temporaries that are gone when a
    // request comes.
    server_.http().Get(path, [html, robots](const httplib::Request&, httplib::Response& res) {
        if (!robots.empty())
            res.set_header("X-Robots-Tag", robots);
        res.set_content(html, "text/html; charset=utf-8");
    });
}

void DiagnosisSite::redirect(const std::string& path, const std::string& target) {
    server_.http().Get(path, [this, target](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(url(target), 301);
    });
}

// The home page and its links come first, then the orphan from the sitemap, then the deeper
// levels. /moved2, /moved3 and /loop2 have no row, being reached only through redirects.
std::vector<DiagnosisSite::Expected> DiagnosisSite::expected() const {
    return {
        {url("/"), "可收录"},
        {url("/target"), "可收录"},
        {url("/copy"), "与" + url("/target") + "内容重复"},
        {url("/near"), "与" + url("/target") + "内容重复"},
        {url("/same-title"), "标题与" + url("/target") + "重复"},
        {url("/gone"), "错误页面（404）"},
        {url("/moved"), "跳转（3次）到：" + url("/target")},
        {url("/loop1"), "跳转循环"},
        {url("/meta"), "noindex（meta）"},
        {url("/header"), "noindex（X-Robots-Tag）"},
        {url("/canonical"), "规范链接指向：" + url("/")},
        {url("/private/p"), "robots.txt禁止抓取"},
        {url("/app"), "需要JavaScript"},
        {url("/soft"), "疑似软404"},
        {url("/tiny"), "疑似软404"},
        {url("/thin"), "内容过少（43字）"},
        {url("/slow"), "响应慢（"},
        {url("/deep1"), "可收录"},
        {unanswered_url(), "无法访问"},
        {url("/orphan"), "孤立页面（仅在sitemap中）"},
        {url("/deep2"), "可收录"},
        {url("/deep3"), "可收录"},
        {url("/deep4"), "可收录"},
        {url("/deep5"), "可收录"},
        {url("/deep6"), "层级过深（6）"},
    };
}

std::vector<std::string> DiagnosisSite::gone_sources() const {
    return {url("/"), url("/deep1"), url("/deep2")};
}
