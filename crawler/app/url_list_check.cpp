#include "crawler/app/url_list_check.h"

#include <string>

#include "common/platform/file_names.h"
#include "common/text/charset.h"

namespace sitecrawler {

Text unreadable_url_list_message(const std::filesystem::path& file) {
    return "无法读取URL列表："_gbk + gbk_from_path(file);
}

Text empty_url_list_message(const std::filesystem::path& file) {
    return "URL列表中没有网址："_gbk + gbk_from_path(file);
}

Text url_list_problem_message(const UrlListProblem& problem) {
    const Text line = "URL列表第"_gbk + std::to_string(problem.line) + "行"_gbk;
    switch (problem.kind) {
    case UrlListProblem::Kind::duplicate:
        return line + "重复："_gbk + problem.text;
    case UrlListProblem::Kind::not_web_url:
        break;
    }
    return line + "不是http或https网址："_gbk + problem.text;
}

} // namespace sitecrawler
