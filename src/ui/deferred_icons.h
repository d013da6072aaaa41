// The menu bar asks the style for the icon of its overflow button when it is
// made.  Loading that icon makes the toolkit look through its image format
// plugins, which the first window should not wait for: this style hands out
// the toolbar extension icons as icons that are loaded when first drawn.
#pragma once
#include <QProxyStyle>

class DeferredIconStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap sp, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
