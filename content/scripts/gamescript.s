gamescript
{
	frames [0]
	INIT [()
	{
		StartGame();
		LoopSound(GetSoundNum("wind"));
		NewOrder("MAIN");
	}]
	MAIN [()
	{
		frames = frames + 1;
		FillDIKeyBuffer();
		GetMouseData();
		if (FireKeyDown() or (WhichMouseButton() = 0))
		{
			if (not SoundPlaying("shot")) { PlaySound("shot"); }
		}
		if (MStraightKeyDown() or MBackKeyDown() or MLeftKeyDown() or MRightKeyDown())
		{
			if (not SoundPlaying("step")) { PlaySound("step"); }
		}
		if (ACTIONKeyDown() and (not SoundPlaying("pickup"))) { PlaySound("pickup"); }
		if (JUMPKeyDown() and (not SoundPlaying("impact"))) { Play3DSound(GetSoundNum("impact"), 64); }
		if (ZoomInKeyDown()) { SetVolume(GetVolume() + 0.01); }
		if (ZoomOutKeyDown()) { SetVolume(GetVolume() - 0.01); }
		if (ESCAPEKeyDown()) { ShutDown(); }
	}]
}
