package org.sunrise.engine;

import android.app.Activity;
import android.os.Bundle;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's, loading the game's libraries, and holding the running activity
 * where the native side looks it up (AndroidBridge::kPlayerClass, kCurrentActivityField in
 * src/platform/device/android_bridge.h).
 */
public class SunrisePlayer extends SDLActivity {
    /** The running activity, read by native code through JNI; null when none runs. */
    public static Activity currentActivity;

    @Override
    protected String[] getLibraries() {
        // libmain.so is the game (the repository's CMake target "main").
        return new String[] {"SDL2", "SDL2_image", "SDL2_ttf", "SDL2_mixer", "main"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        currentActivity = this;
    }

    @Override
    protected void onDestroy() {
        if (currentActivity == this) currentActivity = null;
        super.onDestroy();
    }
}
