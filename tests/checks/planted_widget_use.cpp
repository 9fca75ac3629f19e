// A deliberate call into Qt Widgets. The library built from this file stands
// for a core library that uses a widget: the check that keeps widgets out of
// the core must refuse it and name this call.
#include <QWidget>

void PlantedWidgetUse(QWidget &widget) { widget.show(); }
