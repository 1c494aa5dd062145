#pragma once

// SDL's virtual joysticks, which a test plugs in and presses with no hardware.
#include <QString>
#include <SDL.h>

// The test's own hold on SDL's joystick subsystem, for as long as it plugs joysticks in.
inline bool holdJoysticks() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
}
inline void releaseJoysticks() {
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

// A game controller plugged in; the test's handle to press its buttons, null when SDL cannot.
inline SDL_Joystick* plugVirtual(const QString& name, int axes, int buttons) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = Uint16(axes);
    desc.nbuttons = Uint16(buttons);
    const QByteArray utf8 = name.toUtf8();
    desc.name = utf8.constData();
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    return index >= 0 ? SDL_JoystickOpen(index) : nullptr;
}

// Unplugs it, the test's handle closed.
inline bool unplugVirtual(SDL_Joystick* joystick) {
    const SDL_JoystickID instance = SDL_JoystickInstanceID(joystick);
    SDL_JoystickClose(joystick);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == instance)
            return SDL_JoystickDetachVirtual(i) == 0;
    return false;
}
