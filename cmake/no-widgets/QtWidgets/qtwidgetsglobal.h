// Placed ahead of Qt's own include folders for the service libraries: every Qt Widgets header
// starts by including this one, so a service that includes a widget header stops here.
#error "Services build without Qt Widgets: move this code to the forms library of its topic."
