#pragma once
// The kind of a diagnosis (diagnosis.h), without the URL or number that goes with it, so that
// diagnoses can be counted and compared by kind: "错误页面（404）" and "错误页面（500）" are both
// 错误页面, "跳转（2次）到：URL" is 跳转, "noindex（meta）" and "noindex（X-Robots-Tag）" are
// both noindex. The two duplicate families name another page inside their text, so they are
// grouped by their family: "与URL内容重复" is 内容重复, "标题与URL重复" is 标题重复. A diagnosis
// without an addition ("跳转循环", "可收录") is its own kind.
#include "common/text/text.h"

namespace sitecrawler {

// GBK in, GBK out; empty text for an empty diagnosis.
Text diagnosis_kind(const Text& diagnosis);

} // namespace sitecrawler
