#pragma once
// The skin is a style sheet among the resources (resources/skin.qss): attaching sets it on the
// application, detaching removes it. A skin that cannot be read leaves the standard look.
class QApplication;

void attach_skin(QApplication& application);
void detach_skin(QApplication& application);
