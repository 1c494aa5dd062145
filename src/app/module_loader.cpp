#include "app/module_loader.h"

#include <QLibrary>

QFunctionPointer ModuleLoader::resolve(const QString& path, const char* name) {
    m_error.clear();
    QLibrary module(path);
    module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!module.load()) {
        m_error = module.errorString();
        return nullptr;
    }
    // QLibrary says no more than "Unknown error" for a missing symbol.
    if (const QFunctionPointer entry = module.resolve(name))
        return entry;
    m_error = QStringLiteral("%1 has no %2").arg(path, QLatin1String(name));
    module.unload();
    return nullptr;
}
