#pragma once
// The controls of the main window that show a run or set its options, by objectName (UTF-8).
#include <string_view>

namespace sitecrawler {

namespace control {
inline constexpr std::string_view start_url = "编辑框_待采集URL";
inline constexpr std::string_view start_button = "按钮_开始采集";
inline constexpr std::string_view check_index = "选择框_查页面收录";
inline constexpr std::string_view check_status = "选择框_查页面状态";
inline constexpr std::string_view collect_unindexed = "选择框_采集未收录文章";
inline constexpr std::string_view collect_all = "选择框_采集全部文章";
inline constexpr std::string_view check_originality = "选择框_判断原创度";
inline constexpr std::string_view min_words = "编辑框_文章字数至少";
inline constexpr std::string_view result_list = "超级列表框_采集URL";
inline constexpr std::string_view progress_log = "编辑框_采集进度";
inline constexpr std::string_view crawling_label = "标签_正在采集";
inline constexpr std::string_view pending_label = "标签_待采集";
inline constexpr std::string_view show_progress = "选择框_开启进度显示";
inline constexpr std::string_view stop_label = "标签_线程停止提示";
} // namespace control

} // namespace sitecrawler
