#include "tests/servers/search_engine.h"

#include <iconv.h>

#include <stdexcept>

namespace engine_pages {

std::string gbk(const std::string& utf8) {
    iconv_t converter = iconv_open("GBK", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("search engine: no GBK converter");
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in_pointer = const_cast<char*>(utf8.data());
    std::size_t in_left = utf8.size();
    char* out_pointer = out.data();
    std::size_t out_left = out.size();
    const std::size_t result = iconv(converter, &in_pointer, &in_left, &out_pointer, &out_left);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1))
        throw std::runtime_error("search engine: text not convertible to GBK");
    out.resize(out.size() - out_left);
    return out;
}

std::string ordinary_block(const std::string& shown_url, const std::string& date) {
    return R"(<div class="f13"><span class="g"><b>)" + shown_url + "&nbsp;" + date +
           "&nbsp;</span>";
}

std::string redirecting_block(const std::string& date, const std::string& link) {
    return R"(<div class="f13"><span class="g">)" + gbk("微博") + "&nbsp;" + date +
           R"(&nbsp;</span><div class="c-tools" id="tools_1" data-tools='{"title":")" +
           gbk("一条微博") + R"(","url":")" + link + R"("}'></div></div>)";
}

std::string results_page(const std::vector<std::string>& blocks) {
    std::string page = "<html><head><title>" + gbk("搜索结果") + "</title></head><body>\n<p>" +
                       gbk("百度为您找到相关结果约1,000个") + "</p>\n";
    for (const std::string& block : blocks)
        page += "<div class=\"result\">" + block + "</div>\n";
    return page + "</body></html>\n";
}

std::string sentence_page(const std::vector<std::string>& highlights, bool with_marker) {
    std::string page = "<html><body>\n";
    if (with_marker)
        page += "<p>" + gbk("百度为您找到相关结果约100个") + "</p>\n";
    for (const std::string& highlight : highlights)
        page += "<div class=\"result\"><em>" + highlight + "</em>" + gbk("的摘要") + "</div>\n";
    return page + "</body></html>\n";
}

std::string verification_page() {
    return "<html><body><div class=\"tip\">" + gbk("您的访问出错了") +
           gbk("<br>请输入以下验证码，即可恢复使用。</div>") +
           "<img src=\"/captcha.jpg\"></body></html>";
}

std::string chinese_bytes(std::size_t count) {
    static const std::string phrase = gbk("原创文章内容测试");
    std::string text;
    while (text.size() + 2 <= count)
        text += phrase.substr(text.size() % phrase.size(), 2);
    return text;
}

} // namespace engine_pages

FakeSearchEngine::FakeSearchEngine() {
    server_.http().Get("/s", [this](const httplib::Request& request, httplib::Response& response) {
        answer_search(request, response);
    });
    server_.http().Get(R"(/link/(\d+))",
                       [this](const httplib::Request& request, httplib::Response& response) {
                           std::lock_guard lock(mutex_);
                           const std::size_t index = std::stoul(request.matches[1]);
                           if (index >= redirect_targets_.size()) {
                               response.status = 404;
                               return;
                           }
                           response.status = 302;
                           response.set_header("Location", redirect_targets_[index]);
                       });
}

void FakeSearchEngine::start() {
    server_.start();
}

std::string FakeSearchEngine::address() const {
    return server_.url("");
}

void FakeSearchEngine::answer_index(const std::string& url, std::string page) {
    std::lock_guard lock(mutex_);
    index_pages_[url] = std::move(page);
}

void FakeSearchEngine::answer_index_default(std::string page) {
    std::lock_guard lock(mutex_);
    index_default_ = std::move(page);
}

void FakeSearchEngine::answer_piece(const std::string& piece, std::string page) {
    std::lock_guard lock(mutex_);
    piece_pages_[piece] = std::move(page);
}

void FakeSearchEngine::answer_piece_default(std::string page) {
    std::lock_guard lock(mutex_);
    piece_default_ = std::move(page);
}

std::string FakeSearchEngine::redirect_link(const std::string& target) {
    std::lock_guard lock(mutex_);
    redirect_targets_.push_back(target);
    return server_.url("/link/" + std::to_string(redirect_targets_.size() - 1));
}

std::vector<std::string> FakeSearchEngine::index_queries() const {
    std::lock_guard lock(mutex_);
    return index_queries_;
}

std::vector<std::string> FakeSearchEngine::piece_queries() const {
    std::lock_guard lock(mutex_);
    return piece_queries_;
}

void FakeSearchEngine::answer_search(const httplib::Request& request, httplib::Response& response) {
    const std::string query = request.get_param_value("wd");
    const bool sentence = request.get_param_value("rn") == "100";
    std::string page;
    {
        std::lock_guard lock(mutex_);
        auto& queries = sentence ? piece_queries_ : index_queries_;
        queries.push_back(query);
        const auto& pages = sentence ? piece_pages_ : index_pages_;
        const auto found = pages.find(query);
        page = found != pages.end() ? found->second : sentence ? piece_default_ : index_default_;
    }
    response.set_content(page, "text/html; charset=gbk");
}
