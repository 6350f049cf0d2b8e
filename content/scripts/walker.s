walker
{
	dist [0.0]
	speed [40.0]
	idleTime [0.0]
	guard [false]
	stride [0.0]
	AT0 [() { Start(0); }]
	AT3 [() { Start(3); }]
	AT6 [() { Start(6); }]
	GUARD9 [()
	{
		guard = true;
		CreateAI(160.0, 9, 120.0, 90.0);
		Start(9);
	}]
	Start [(point)
	{
		newPoint = point;
		AppearAtPoint(point);
		PlayAnimation(0, 1.0, 1.0, true);
		NewOrder("WALK");
	}]
	WALK [()
	{
		if (guard and Alert)
		{
			PlayAnimation(1, 1.0, 1.0, true);
			NewOrder("WATCH");
		}
		else
		{
			dist = faceNextPoint;
			Move(speed);
			stride = stride + averageTick;
			if (stride > 0.6)
			{
				stride = 0.0;
				Play3DSound(GetSoundNum("step"), 60);
			}
			if (dist < 12.0) { newPoint = nextPoint; }
			if (Random < 0.002)
			{
				idleTime = 0.0;
				PlayAnimation(1, 1.0, 1.0, true);
				NewOrder("IDLE");
			}
		}
	}]
	IDLE [()
	{
		idleTime = idleTime + averageTick;
		if (idleTime > 2.5)
		{
			PlayAnimation(0, 1.0, 1.0, true);
			NewOrder("WALK");
		}
	}]
	WATCH [()
	{
		dist = facePlayer;
		if (dist > 400.0)
		{
			setAlert = false;
			PlayAnimation(0, 1.0, 1.0, true);
			NewOrder("WALK");
		}
	}]
}
