// The window's title, made from the document's own file and its unsaved
// changes, and set only when it changes.
#include "app/window_title.h"

#include "app/application.h"
#include "engine/files.h"

std::string windowTitle(const std::string& ownFile, bool unsaved) {
    if (ownFile.empty()) return "Mirsel";
    return splitPath(ownFile).name + (unsaved ? "*" : "") + " \xE2\x80\x94 Mirsel";
}

void keepTitle(Application& app) {
    if (!app.engine) return;
    const Document& document = app.document;
    const bool unsaved = document.hasUnsavedChanges();
    TitleShown& t = app.title;
    if (t.version == document.file.version && t.unsaved == unsaved) return;
    t.version = document.file.version;
    t.unsaved = unsaved;
    std::string text = windowTitle(document.file.path, unsaved);
    if (text == t.text) return;
    app.engine->setCaption(text);
    t.text = std::move(text);
}
