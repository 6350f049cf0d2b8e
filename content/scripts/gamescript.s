gamescript
{
	frames [0]
	view [0]
	viewKeyHeld [false]
	blastKeyHeld [false]
	INIT [()
	{
		LoadWorldFile("demo_level.txt");
		WaterHeight(20);
		setMouseSens = 150;
		LoopSound(GetSoundNum("wind"));
		NewOrder("MAIN");
	}]
	MAIN [()
	{
		frames = frames + 1;
		FillDIKeyBuffer();
		GetMouseData();
		GetJoyStickData();
		CycleView();
		Blast();
		Walk();
		Look();
		if (JUMPKeyDown() or (GetJoyButton() = 0)) { Jump = true; }
		setCrouch = CROUCHKeyDown() or (GetJoyButton() = 1);
		if (FireKeyDown() or (WhichMouseButton() = 0))
		{
			if (not SoundPlaying("shot")) { PlaySound("shot"); }
		}
		if (ACTIONKeyDown() and (not SoundPlaying("pickup"))) { PlaySound("pickup"); }
		if (ZoomInKeyDown()) { SetVolume(GetVolume() + 0.01); }
		if (ZoomOutKeyDown()) { SetVolume(GetVolume() - 0.01); }
	}]
	Walk [()
	{
		if (MLeftKeyDown()) { PlayerStrafe(-60); }
		if (MRightKeyDown()) { PlayerStrafe(60); }
		if (MBackKeyDown()) { PlayerWalk(-60); }
		if (MStraightKeyDown()) { PlayerWalk(90); }
		LeftJoyStickMove(60, 90, 60);
		if (Stepping and (not SoundPlaying("step"))) { PlaySound("step"); }
	}]
	Look [()
	{
		if (view = 1) { CamLookAtPlayer(20, 0, 40, -90); }
		PlayerMouseView();
		RightJoyStickView(1.5, 0);
	}]
	Blast [()
	{
		down = CheckDIKey(18);
		if (down and not blastKeyHeld)
		{
			ParticleEffect("explosion", 2942, 60, 3990);
			AddExplosion(2942, 50, 3990, 70, 3);
		}
		blastKeyHeld = down;
	}]
	CycleView [()
	{
		down = CheckDIKey(128);
		if (down and not viewKeyHeld)
		{
			view = 1 - view;
			SetView(view);
		}
		viewKeyHeld = down;
	}]
}
