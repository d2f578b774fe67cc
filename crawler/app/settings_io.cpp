#include "crawler/app/settings_io.h"

#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>

#include "common/platform/settings.h"
#include "common/qt/qt_text.h"
#include "common/text/charset.h"
#include "crawler/app/control_values.h"

namespace sitecrawler {

namespace {
// How one kind of control is stored: its section, and its value as text both ways.
struct ControlKind {
    std::string_view section; // UTF-8
    std::function<bool(QWidget*)> is_kind;
    std::function<Text(QWidget*)> value_of;
    std::function<void(QWidget*, const Text&)> set_value;
};

Text number_text(int number) {
    return std::to_string(number);
}
int number_of(const Text& value) {
    return QString::fromLatin1(value).toInt();
}

template <class Widget> bool is_a(QWidget* widget) {
    return qobject_cast<Widget*>(widget);
}
template <class Widget> Widget* as(QWidget* widget) {
    return static_cast<Widget*>(widget);
}

Text edit_content(QWidget* widget) {
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return from_qstring(line->text());
    return from_qstring(as<QPlainTextEdit>(widget)->toPlainText());
}

void set_edit_content(QWidget* widget, const Text& value) {
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        line->setText(to_qstring(value));
    else
        as<QPlainTextEdit>(widget)->setPlainText(to_qstring(value));
}

const std::vector<ControlKind>& control_kinds() {
    static const std::vector<ControlKind> kinds = {
        {control_section::check_boxes, is_a<QCheckBox>,
         [](QWidget* w) { return truth_text(as<QCheckBox>(w)->isChecked()); },
         [](QWidget* w, const Text& v) { as<QCheckBox>(w)->setChecked(is_truth(v)); }},
        {control_section::edit_boxes,
         [](QWidget* w) { return is_a<QLineEdit>(w) || is_a<QPlainTextEdit>(w); }, edit_content,
         set_edit_content},
        {"单选框", is_a<QRadioButton>,
         [](QWidget* w) { return truth_text(as<QRadioButton>(w)->isChecked()); },
         [](QWidget* w, const Text& v) { as<QRadioButton>(w)->setChecked(is_truth(v)); }},
        {"组合框", is_a<QComboBox>,
         [](QWidget* w) { return number_text(as<QComboBox>(w)->currentIndex()); },
         [](QWidget* w, const Text& v) { as<QComboBox>(w)->setCurrentIndex(number_of(v)); }},
        {"滑块条", is_a<QSlider>, [](QWidget* w) { return number_text(as<QSlider>(w)->value()); },
         [](QWidget* w, const Text& v) { as<QSlider>(w)->setValue(number_of(v)); }},
        {"列表框", is_a<QListWidget>,
         [](QWidget* w) { return number_text(as<QListWidget>(w)->currentRow()); },
         [](QWidget* w, const Text& v) { as<QListWidget>(w)->setCurrentRow(number_of(v)); }},
    };
    return kinds;
}

// The window's controls of one kind, in the order they were created (the window's table order).
std::vector<QWidget*> controls_of(QWidget& window, const ControlKind& kind) {
    std::vector<QWidget*> found;
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (!child->objectName().isEmpty() && kind.is_kind(child))
            found.push_back(child);
    }
    return found;
}

Text key_of(QWidget* control) {
    return from_qstring(control->objectName());
}
} // namespace

void load_settings(QWidget& window, const std::filesystem::path& ini) {
    for (const ControlKind& kind : control_kinds()) {
        const Text section = utf8_to_gbk(kind.section);
        for (QWidget* control : controls_of(window, kind))
            kind.set_value(control, read_control_value(ini, section, key_of(control)));
    }
}

void save_settings(QWidget& window, const std::filesystem::path& ini) {
    for (const ControlKind& kind : control_kinds()) {
        const Text section = utf8_to_gbk(kind.section);
        for (QWidget* control : controls_of(window, kind))
            write_control_value(ini, section, key_of(control), kind.value_of(control));
    }
}

} // namespace sitecrawler
