// Reading "configure.osk" over the engine's current settings (Engine::LoadConfiguration opens it).
#pragma once

class Engine;
class KeywordReader;

// Applies every setting of an open configuration file to engine. Values out of range keep the
// current setting and log "Ignored Configuration Value:" with the key.
void ReadConfiguration(Engine& engine, KeywordReader& reader);
