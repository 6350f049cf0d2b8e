gamescript
{
	frames [0]
	view [0]
	viewKeyHeld [false]
	blastKeyHeld [false]
	switchKeyHeld [false]
	mouseArmed [false]
	zoomSteps [0]
	scopeMask [-1]
	scopeRing [-1]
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
		if (ACTIONKeyDown() and (not SoundPlaying("pickup"))) { PlaySound("pickup"); }
		Weapons();
	}]
	Weapons [()
	{
		if (WhichMouseButton() = -1) { mouseArmed = true; }
		if ((FireKeyDown() or (mouseArmed and (WhichMouseButton() = 0))) and canFire)
		{
			FireBullet(currentWeapon);
			PlaySound("shot");
		}
		down = SWeaponKeyDown();
		if (down and not switchKeyHeld)
		{
			zoomSteps = 0;
			SwitchWeapon(1 - currentWeapon, 1);
		}
		switchKeyHeld = down;
		if (currentWeapon = 0)
		{
			if (ZoomInKeyDown()) { ZoomScopeIn(); zoomSteps = zoomSteps + 1; }
			if (ZoomOutKeyDown() and (zoomSteps > 0)) { ZoomScopeOut(); zoomSteps = zoomSteps - 1; }
		}
		if (zoomSteps > 0) { Scope(); }
	}]
	Scope [()
	{
		if (scopeMask = -1)
		{
			scopeMask = AddImage("scope_mask.png");
			scopeRing = AddImage("scope_ring.png");
		}
		side = screenHeight / 2;
		DrawOverlay(scopeMask);
		DrawScopeImage(side, side, screenWidth / 2, screenHeight / 2, 0.0, 0.5, false);
		DrawImage(scopeRing, side, side, screenWidth / 2, screenHeight / 2, 0.0, 0.4, true);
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
