#include "crawler/app/window_options.h"

#include <QCheckBox>
#include <QLineEdit>

#include "common/qt/qt_text.h"
#include "crawler/analysis/number_text.h"
#include "crawler/app/control_names.h"
#include "crawler/app/option_boxes.h"

namespace sitecrawler {

namespace {
template <class Widget> Widget* named(const QWidget& window, std::string_view name) {
    return window.findChild<Widget*>(QString::fromUtf8(name.data(), qsizetype(name.size())),
                                     Qt::FindDirectChildrenOnly);
}
} // namespace

RunOptions options_shown(const QWidget& window) {
    RunOptions options;
    for (const OptionBoxControl& box : option_box_controls())
        box_value(options, box.box) = named<QCheckBox>(window, box.control)->isChecked();
    options.min_words =
        leading_number(from_qstring(named<QLineEdit>(window, control::min_words)->text()));
    return options;
}

void show_options(QWidget& window, const RunOptions& options) {
    for (const OptionBoxControl& box : option_box_controls())
        named<QCheckBox>(window, box.control)->setChecked(box_value(options, box.box));
}

} // namespace sitecrawler
